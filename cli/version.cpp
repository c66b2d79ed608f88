#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace cli {

std::string version_text(std::string_view program, std::string_view rules_id) {
  // The tools carry the game's version: they are built and shipped with it.
  std::string text(program);
  if (program != kPackageName) {
    text += " (";
    text += kPackageName;
    text += ")";
  }
  text += " ";
  text += CP_VERSION;
  text += "\nrules ";
  text += rules_id.empty() ? std::string_view("unknown") : rules_id;
  text += "\nbuilt " CP_BUILD_DATE "\n";
  return text;
}

}  // namespace cli
