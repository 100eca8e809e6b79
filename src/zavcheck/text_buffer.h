// The growable buffer of line mode and the log: the bytes read and not yet taken as
// lines, the words of a read's lines, their records and their verdicts. Room is asked
// for without being filled first, as a std::string's resize would fill it for every
// line, then written through a pointer and kept up to where the writing ended.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace zavcheck {

// The room a buffer goes on holding between the reads of line mode: more than the
// lines of one read take, but for a long line's, whose memory is given back.
inline constexpr std::size_t KEPT_ROOM = std::size_t{1} << 20;

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer();

  // At least SIZE bytes that may be written from the end of the text, where the
  // returned pointer points; throws std::bad_alloc when there is no memory for them.
  // The room stays until the text grows or is given back.
  char* room(std::size_t size) {
    if (capacity_ - size_ < size) grow(size);
    return data_ + size_;
  }
  // Keeps the text up to END, a pointer into the room from the end of the text, or
  // into the text to cut it short.
  void keep_until(const char* end) { size_ = static_cast<std::size_t>(end - data_); }

  void append(std::string_view text) {
    char* const at = room(text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    size_ += text.size();
  }
  void push_back(char c) {
    *room(1) = c;
    ++size_;
  }

  char* data() { return data_; }
  std::string_view view() const { return {data_, size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return capacity_; }

  void clear() { size_ = 0; }
  // Empties the text and gives its memory back.
  void release();
  // Empties the text, and gives its memory back when it is more than KEPT: what a long
  // line took goes, the room that the lines of a read take stays for the next.
  void reset(std::size_t kept) {
    if (capacity_ > kept) {
      release();
    } else {
      clear();
    }
  }
  // Drops the first COUNT bytes of the text, the rest moved to the front; then gives
  // back the room above KEPT once the rest fits in it, keeping the rest.
  void drop_front(std::size_t count, std::size_t kept);

 private:
  void grow(std::size_t size);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace zavcheck
