#include "zavcheck/text_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace zavcheck {

TextBuffer::~TextBuffer() { std::free(data_); }

void TextBuffer::grow(std::size_t size) {
  if (size > SIZE_MAX - size_) throw std::bad_alloc();
  // By half as much again, or to what is asked when that is more: room for the lines
  // to come, without taking twice what one long line needs. realloc moves the pages
  // of a large block instead of copying them.
  const std::size_t capacity = std::max({size_ + size, capacity_ + capacity_ / 2, std::size_t{256}});
  void* const data = std::realloc(data_, capacity);
  if (data == nullptr) throw std::bad_alloc();
  data_ = static_cast<char*>(data);
  capacity_ = capacity;
}

void TextBuffer::release() {
  std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

void TextBuffer::drop_front(std::size_t count, std::size_t kept) {
  if (count > 0) {
    std::memmove(data_, data_ + count, size_ - count);
    size_ -= count;
  }
  if (capacity_ <= kept || size_ > kept) return;
  if (void* const data = std::realloc(data_, kept); data != nullptr) {  // if not, it stays as it was
    data_ = static_cast<char*>(data);
    capacity_ = kept;
  }
}

}  // namespace zavcheck
