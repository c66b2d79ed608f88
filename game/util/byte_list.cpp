#include "game/util/byte_list.h"

void ByteList::drop_front(std::size_t count) {
  if (count >= size()) {
    clear();
    return;
  }
  head_ += count;
  // Reclaim the read prefix only when it outweighs what is left, so the cost stays amortised.
  if (head_ >= 4096 && head_ > bytes_.size() / 2) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}
