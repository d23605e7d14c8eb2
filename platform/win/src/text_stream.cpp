/*
 * Creates text files and writes encoded text to them through a memory buffer. Create opens the
 * descriptor and hands it to a File, which encodes each write into the buffer and sends it on once
 * 64 KiB have gathered. A failed system write raises nothing at that moment: the first error is
 * kept, later text is dropped, and Close raises it. SequentialFile is a thin layer that always
 * overwrites and uses the ANSI encoder.
 */
#include "platform/win/text_stream.hpp"

#include "platform/win/code_page.hpp"
#include "platform/win/settings.hpp"
#include "raise.hpp"

#include <platform/com/bstr.hpp>

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform::win {

namespace {

constexpr std::size_t kFlushSize = 64 * 1024;

std::int32_t CreationErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG: return 76;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return 70;
    case EEXIST: return 58;
    default: return 75;
  }
}

std::int32_t WriteErrorOf(int error) { return error == ENOSPC || error == EDQUOT ? 61 : 57; }

std::string NativePath(std::u16string_view path) { return com::ToUtf8(path); }

bool CreationRefused(const std::string& path) {
  const std::u16string pattern = settings::Get(u"FailCreate");
  return !pattern.empty() && fnmatch(NativePath(pattern).c_str(), path.c_str(), 0) == 0;
}

}  // namespace

class TextStream::File {
 public:
  File(int descriptor, TextEncoder encoder) : descriptor_(descriptor), encoder_(std::move(encoder)) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    // After Close the descriptor is -1, so it is not closed twice. An error found here is
    // discarded; callers who need it must call Close first.
    if (descriptor_ >= 0) Finish();
  }

  void Write(std::u16string_view text) {
    RequireOpen();
    encoder_.Append(buffer_, text);
    if (buffer_.size() >= kFlushSize) Flush();
  }

  void WriteLine(std::u16string_view text) {
    RequireOpen();
    encoder_.Append(buffer_, text);
    encoder_.Append(buffer_, u"\n");
    if (buffer_.size() >= kFlushSize) Flush();
  }

  void Close() {
    if (descriptor_ < 0) return;
    if (const int error = Finish(); error != 0) detail::Raise(WriteErrorOf(error));
  }

  // The stream starts with the bytes of an empty first write: the byte-order mark of UTF-16.
  void Begin(bool unicode) {
    if (unicode) buffer_ = "\xFF\xFE";
  }

 private:
  void RequireOpen() const {
    if (descriptor_ < 0) detail::Raise(52);
  }

  void Flush() {
    std::size_t done = 0;
    // A write may take only part of the buffer: if 40000 of 65536 bytes go out, the next pass
    // sends the other 25536. An earlier failure skips the loop.
    while (failure_ == 0 && done < buffer_.size()) {
      const ssize_t written = ::write(descriptor_, buffer_.data() + done, buffer_.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        failure_ = written < 0 ? errno : ENOSPC;
        break;
      }
      done += static_cast<std::size_t>(written);
    }
    // Cleared even after a failure, so a stream that can no longer write does not keep growing in
    // memory.
    buffer_.clear();
  }

  // Flushes and closes; answers the first failure, 0 when none.
  int Finish() {
    Flush();
    // A close error counts only when no write failed before it, so the earliest cause is the one
    // reported.
    if (::close(descriptor_) != 0 && failure_ == 0) failure_ = errno;
    descriptor_ = -1;
    return failure_;
  }

  int descriptor_;
  TextEncoder encoder_;
  std::string buffer_;
  int failure_ = 0;
};

TextStream TextStream::Create(std::u16string_view path, bool overwrite, bool unicode) {
  const std::string native = NativePath(path);
  if (CreationRefused(native)) detail::Raise(70);
  TextEncoder encoder = unicode ? TextEncoder::Unicode() : TextEncoder::Ansi();
  // A link in the file's place is refused: writing through it would replace a file elsewhere.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (overwrite ? O_TRUNC : O_EXCL);
  const int descriptor = ::open(native.c_str(), flags, 0666);
  // With overwrite a link fails with ELOOP and raises 75; without it, O_EXCL reports any existing
  // name, links included, as EEXIST, which raises 58.
  if (descriptor < 0) detail::Raise(CreationErrorOf(errno));
  auto file = std::make_unique<File>(descriptor, std::move(encoder));
  file->Begin(unicode);
  return TextStream(std::move(file));
}

TextStream::TextStream(std::unique_ptr<File> file) : file_(std::move(file)) {}
TextStream::TextStream(TextStream&&) noexcept = default;
TextStream& TextStream::operator=(TextStream&&) noexcept = default;
TextStream::~TextStream() = default;

void TextStream::Write(std::u16string_view text) {
  // The pointer is null only once the stream has been moved from; a closed stream raises the same
  // 52 inside File.
  if (!file_) detail::Raise(52);
  file_->Write(text);
}

void TextStream::WriteLine(std::u16string_view text) {
  if (!file_) detail::Raise(52);
  file_->WriteLine(text);
}

void TextStream::Close() {
  if (file_) file_->Close();
}

SequentialFile SequentialFile::OpenForOutput(std::u16string_view path) {
  return SequentialFile(TextStream::Create(path, true, false));
}

SequentialFile::SequentialFile(TextStream stream) : stream_(std::move(stream)) {}

void SequentialFile::Print(std::u16string_view text) { stream_.WriteLine(text); }

void SequentialFile::Close() { stream_.Close(); }

}  // namespace platform::win
