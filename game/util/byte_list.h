#pragma once
// A growable list of bytes that records are appended to at the end and read from at the
// front. Reading from the front only moves a cursor, so walking a long record field by
// field stays linear; the consumed prefix is reclaimed once it dominates the storage.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class ByteList {
 public:
  ByteList() = default;
  ByteList(std::initializer_list<uint8_t> bytes) : bytes_(bytes) {}
  explicit ByteList(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  ByteList(const uint8_t* data, std::size_t count) : bytes_(data, data + count) {}

  // Bytes not read yet.
  std::size_t size() const { return bytes_.size() - head_; }
  bool empty() const { return size() == 0; }
  const uint8_t* data() const { return bytes_.data() + head_; }
  // The i-th unread byte; i must be below size().
  uint8_t operator[](std::size_t i) const { return bytes_[head_ + i]; }

  void push_back(uint8_t byte) { bytes_.push_back(byte); }
  void append(const uint8_t* data, std::size_t count) { bytes_.insert(bytes_.end(), data, data + count); }
  void append_zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, uint8_t{0}); }

  // Removes up to `count` bytes from the front (all of them if fewer are left).
  void drop_front(std::size_t count);
  void clear() {
    bytes_.clear();
    head_ = 0;
  }

  std::vector<uint8_t> to_vector() const {
    return {bytes_.begin() + static_cast<std::ptrdiff_t>(head_), bytes_.end()};
  }

  friend bool operator==(const ByteList& a, const ByteList& b) {
    return a.size() == b.size() && std::equal(a.data(), a.data() + a.size(), b.data());
  }

 private:
  std::vector<uint8_t> bytes_;
  std::size_t head_ = 0;
};
