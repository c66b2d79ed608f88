# cmake -DROOT=<resource root> -DOGGENC=<oggenc> -DTUNES=<a;b;...> -P encode_tunes.cmake
# The tunes are most of the game's bytes as PCM; Ogg Vorbis (which SDL_mixer decodes) keeps
# them a tenth of that. The generator's WAV is replaced: the loader prefers a .wav.
set(serial 0)
foreach(tune IN LISTS TUNES)
  set(wav "${ROOT}/${tune}.wav")
  set(ogg "${ROOT}/${tune}.ogg")
  if(NOT EXISTS "${wav}")
    message(FATAL_ERROR "tune ${wav} was not generated")
  endif()
  # A fixed stream serial: oggenc picks a random one, and two builds would differ.
  math(EXPR serial "${serial} + 1")
  execute_process(COMMAND "${OGGENC}" --quiet --quality=3 --serial=${serial} --output=${ogg} "${wav}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${ogg}")
    message(FATAL_ERROR "oggenc failed on ${wav}")
  endif()
  file(REMOVE "${wav}")
endforeach()
