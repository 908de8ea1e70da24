/*
 * Buffers traffic between callers and a RawFile, using the cursor_ and end_ of the base stream.
 * When loading, the bytes from cursor_ to end_ are read ahead but not yet consumed; when storing,
 * the bytes before cursor_ wait to be written and end_ limits the room. Flush brings the file's
 * position into line with the stream's, so Seek, GetPosition and Close go through it first.
 */
#include "model/FileByteStream.h"

#include <algorithm>
#include <cstring>

#include "platform/CorvanixError.h"

CFileByteStream::CFileByteStream(std::uint32_t mode, RawFile& file)
    : CByteStream(mode), path_(file.Path()), file_(&file) {}

RawFile& CFileByteStream::File() const {
    if (file_ == nullptr) throw CorvanixError("The stream is closed.");
    return *file_;
}

std::size_t CFileByteStream::Read(void* data, std::size_t size) {
    RequireLoading();
    // An empty block has no storage: memcpy must not see its null pointer.
    if (size == 0) return 0;
    auto* out = static_cast<std::uint8_t*>(data);
    // Buffered bytes come first, since they precede the file's current position.
    std::size_t done = std::min(size, Buffered());
    std::memcpy(out, buffer_.get() + cursor_, done);
    cursor_ += done;
    std::size_t rest = size - done;
    if (rest == 0) return done;

    // The buffer is empty now: whole buffer-sized pieces go straight from the file.
    const std::size_t direct = rest / bufferSize_ * bufferSize_;
    // With a 4096-byte buffer and 10000 bytes still wanted, 8192 bypass the buffer and 1808 go
    // through it.
    if (direct > 0) {
        const std::size_t got = File().Read(out + done, direct);
        done += got;
        rest -= got;
        // A short read ends the call; the caller learns of it from the count.
        if (got < direct) return done;
    }
    if (rest > 0) {
        FillBuffer(rest);
        const std::size_t tail = std::min(rest, Buffered());
        std::memcpy(out + done, buffer_.get() + cursor_, tail);
        cursor_ += tail;
        done += tail;
    }
    return done;
}

void CFileByteStream::Write(const void* data, std::size_t size) {
    RequireStoring();
    if (size == 0) return;
    const auto* in = static_cast<const std::uint8_t*>(data);
    const std::size_t room = end_ - cursor_;
    if (size <= room) {
        std::memcpy(buffer_.get() + cursor_, in, size);
        cursor_ += size;
        return;
    }
    // The buffer is topped up and flushed before any direct write, which keeps the bytes in order
    // in the file.
    std::memcpy(buffer_.get() + cursor_, in, room);
    cursor_ += room;
    in += room;
    size -= room;
    Flush();
    const std::size_t direct = size / bufferSize_ * bufferSize_;
    if (direct > 0) {
        File().Write(in, direct);
        in += direct;
        size -= direct;
    }
    // The remainder is smaller than the buffer, which Flush has just emptied, so it fits.
    std::memcpy(buffer_.get(), in, size);
    cursor_ = size;
}

void CFileByteStream::Flush() {
    if (IsStoring()) {
        if (cursor_ > 0) File().Write(buffer_.get(), cursor_);
        cursor_ = 0;
        return;
    }
    // Give back what was read ahead, so that the file stands where the reader stopped.
    const std::size_t unread = Buffered();
    if (unread > 0) {
        RawFile& file = File();
        // With the file at 4096 and 1000 bytes unread, it goes back to 3096.
        file.Seek(file.Position() - unread);
    }
    cursor_ = 0;
    end_ = 0;
}

void CFileByteStream::Close() {
    if (file_ == nullptr) return;
    // Flush still needs the file, so the pointer is dropped afterwards.
    Flush();
    file_ = nullptr;
}

void CFileByteStream::Abort() {
    file_ = nullptr;
    cursor_ = 0;
    // Either way the buffer ends up empty: nothing to read when loading, full room when storing.
    end_ = IsLoading() ? 0 : bufferSize_;
}

void CFileByteStream::Seek(std::uint64_t position) {
    Flush();
    File().Seek(position);
}

std::uint64_t CFileByteStream::GetPosition() {
    Flush();
    return File().Position();
}

std::uint64_t CFileByteStream::GetLength() { return File().Length(); }

void CFileByteStream::FillBuffer(std::size_t needed) {
    RequireLoading();
    // Without this cap, a request larger than the buffer could never be met by the loop below.
    needed = std::min(needed, bufferSize_);
    if (Buffered() >= needed) return;
    const std::size_t kept = Buffered();
    // The unread bytes move to the front; the two ranges may overlap, hence memmove.
    std::memmove(buffer_.get(), buffer_.get() + cursor_, kept);
    cursor_ = 0;
    end_ = kept;
    RawFile& file = File();
    while (end_ < needed) {
        const std::size_t got = file.Read(buffer_.get() + end_, bufferSize_ - end_);
        // At the end of the file fewer bytes than needed may be buffered, so callers check
        // Buffered() afterwards.
        if (got == 0) break;
        end_ += got;
    }
}

std::uint64_t CFileByteStream::BytesLeft() const {
    const RawFile& file = File();
    const std::uint64_t length = file.Length();
    const std::uint64_t position = file.Position();
    // The file stands ahead of the reader by the buffered bytes: length 5000, position 4096 and
    // 1000 unread leave 1904. The comparison keeps the unsigned difference from wrapping.
    return Buffered() + (length > position ? length - position : 0);
}
