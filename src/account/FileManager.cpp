/*
 * Replaces files through a temporary beside them, reads files whole and moves unreadable ones out
 * of the way. A save goes from WriteFileSafely through WriteAll to a flush, a close and a rename,
 * in that order, and SyncFolder follows once the new name is in place. Loading goes through
 * ReadFile, or through ParseFile, which reads into a buffer the XML document takes over and falls
 * back to ReadFile when the file's size cannot be relied on. Nothing is kept between calls;
 * results come back as return values and a ReadStatus.
 */
#include "account/FileManager.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "account/DateTime.h"

namespace fs = std::filesystem;

namespace {

std::string ErrorText(int pError) { return std::strerror(pError); }

// Takes the list by value because a partial write is recorded by shortening the views in it; the
// bytes themselves are not touched. On false, errno still holds the reason for the caller.
bool WriteAll(int pFile, std::vector<std::string_view> pPieces) {
    // A few pieces at a time in one call: the kids' elements, and the text between them.
    constexpr std::size_t kPiecesPerCall = 64;
    std::size_t first = 0;
    while (first < pPieces.size()) {
        iovec vectors[kPiecesPerCall];
        std::size_t count = 0;
        for (std::size_t i = first; i < pPieces.size() && count < kPiecesPerCall; ++i, ++count) {
            // The cast only satisfies iovec, which has no const form; writev reads from these
            // buffers.
            vectors[count].iov_base = const_cast<char*>(pPieces[i].data());
            vectors[count].iov_len = pPieces[i].size();
        }
        ssize_t written = ::writev(pFile, vectors, static_cast<int>(count));
        if (written < 0) {
            // Interrupted before a byte was written, so the same batch is built again.
            if (errno == EINTR) continue;
            return false;
        }
        // Steps over the pieces that went out completely. With pieces of 10, 20 and 30 bytes and
        // 25 written, the first is passed, 15 remain, and the second is cut to its last 5 bytes
        // for the next call. An empty piece is passed even when nothing remains, so it cannot hold
        // up the loop.
        while (first < pPieces.size() && static_cast<std::size_t>(written) >= pPieces[first].size()) {
            written -= static_cast<ssize_t>(pPieces[first].size());
            ++first;
        }
        if (written > 0) pPieces[first].remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The folder's own entry is flushed so that a rename in it survives a power cut.
void SyncFolder(const fs::path& pFolder) {
    // A bare file name has an empty parent path, which here means the current folder.
    const int folder = ::open(pFolder.empty() ? "." : pFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the rename has been done, so a folder that cannot be opened is not reported as a
    // failed save.
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

}  // namespace

bool FileManager::FileExists(const fs::path& pPath) {
    std::error_code error;
    // The error_code form does not throw: a path that cannot be queried counts as no file.
    return fs::is_regular_file(pPath, error);
}

bool FileManager::WriteFileSafely(const fs::path& pPath, std::string_view pBytes) {
    return WriteFileSafely(pPath, std::vector<std::string_view>{pBytes});
}

bool FileManager::WriteFileSafely(const fs::path& pPath, const std::vector<std::string_view>& pPieces) {
    // Beside the target, because rename replaces a file in one step only within one file system. A
    // leftover of the same name is emptied by O_TRUNC.
    const fs::path temporary = pPath.string() + ".tmp";
    // The account files hold a session token and a family's drawings: for this user alone.
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) {
        Log::Error("FileManager: cannot write " + temporary.string() + ": " + ErrorText(errno));
        return false;
    }
    // The first step that fails, with its errno saved at once: the close and unlink that follow
    // may overwrite errno before it is logged.
    const char* failedStep = nullptr;
    int failure = 0;
    if (!WriteAll(file, pPieces)) {
        failedStep = "write";
        failure = errno;
    } else if (::fsync(file) != 0) {
        failedStep = "flush";
        failure = errno;
    }
    // The file is closed whatever happened before, but an error here counts only when no earlier
    // step failed.
    if (::close(file) != 0 && !failedStep) {
        failedStep = "close";
        failure = errno;
    }
    // Reached only with the bytes flushed and the file closed, so the target's name never passes
    // to a half-written file.
    if (!failedStep && ::rename(temporary.c_str(), pPath.c_str()) != 0) {
        failedStep = "replace";
        failure = errno;
    }
    if (failedStep) {
        ::unlink(temporary.c_str());
        Log::Error(std::string("FileManager: cannot ") + failedStep + " " + pPath.string() + ": " + ErrorText(failure) +
                   "; the previous file is kept");
        return false;
    }
    SyncFolder(pPath.parent_path());
    return true;
}

std::optional<std::string> FileManager::ReadFile(const fs::path& pPath, ReadStatus& pStatus) {
    const int file = ::open(pPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        // Only ENOENT means there is no file; a refused permission, for example, is Unreadable.
        pStatus = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        return std::nullopt;
    }
    // One read of the whole file: records run to several megabytes.
    std::string bytes;
    struct stat info {};
    // The size is only a hint for the allocation. The loop goes on until read returns 0, so a file
    // that has grown or shrunk still comes in as it is.
    if (::fstat(file, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    bool failed = false;
    while (true) {
        const std::size_t room = bytes.capacity() - bytes.size();
        if (room > 0) {
            // Straight into the string while it has room.
            const std::size_t before = bytes.size();
            // Growing to the capacity moves nothing in memory. The resize after the read cuts the
            // string back to what arrived, or to its old length when the read failed.
            bytes.resize(bytes.capacity());
            const ssize_t got = ::read(file, bytes.data() + before, room);
            bytes.resize(before + static_cast<std::size_t>(got > 0 ? got : 0));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failed = true;
            if (got <= 0) break;
            continue;
        }
        // The string is full, so the next read goes to the stack buffer: at the end of the file it
        // returns 0 and the string need not grow just to find that out.
        const ssize_t got = ::read(file, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed = true;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(file);
    if (failed) {
        pStatus = ReadStatus::Unreadable;
        return std::nullopt;
    }
    pStatus = ReadStatus::Ok;
    return bytes;
}

bool FileManager::ParseFile(const fs::path& pPath, pugi::xml_document& pDocument, ReadStatus& pStatus) {
    const int file = ::open(pPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        pStatus = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        return false;
    }
    struct stat info {};
    const bool sized = ::fstat(file, &info) == 0 && info.st_size > 0;
    ::close(file);
    // A size of 0 may also mean that the file does not report one, so ReadFile finds out by
    // reading and sets pStatus.
    if (!sized) {
        auto bytes = ReadFile(pPath, pStatus);
        return bytes && XmlForm::Parse(pDocument, *bytes);
    }
    // The bytes are read behind some room at the front of the buffer, where
    // their UTF-8 form is written over them: characters of three UTF-8 bytes
    // take more than their two, and the room absorbs that.
    constexpr std::size_t kRoom = 1 << 16;
    const auto size = static_cast<std::size_t>(info.st_size);
    // From pugixml's own allocator, since the document later frees the buffer with the matching
    // function. The extra byte receives the probe for growth.
    char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(kRoom + size + 1));
    if (!buffer) {
        auto bytes = ReadFile(pPath, pStatus);
        return bytes && XmlForm::Parse(pDocument, *bytes);
    }
    const int reading = ::open(pPath.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t total = 0;
    bool failed = reading < 0;
    // One byte more than the size asks whether the file grew meanwhile.
    while (!failed && total <= size) {
        // For a size of 100 the first read asks for 101 bytes. A total of 100 followed by a read
        // of 0 is accepted; a total of 101 ends the loop and is refused below.
        const ssize_t got = ::read(reading, buffer + kRoom + total, size + 1 - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed = true;
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
    }
    if (reading >= 0) ::close(reading);
    if (failed || total != size) {
        // Unreadable, or changed while read: the plain way decides.
        pugi::get_memory_deallocation_function()(buffer);
        auto bytes = ReadFile(pPath, pStatus);
        return bytes && XmlForm::Parse(pDocument, *bytes);
    }
    // Set before parsing: when the parse then fails, DeserializeData sees Ok without a record and
    // turns it into Damaged.
    pStatus = ReadStatus::Ok;
    return XmlForm::ParseOwnedBuffer(pDocument, buffer, kRoom, size);
}

// DataFile.xml becomes DataFile.damaged-20240131-142509.xml, and a second one within that second
// gets "-2" after the stamp. The search gives up at attempt 1000 and returns that name even if it
// is taken.
fs::path FileManager::AsideName(const fs::path& pPath) {
    const std::string stamp = DateTime::UtcNow().ToFileStamp();
    const fs::path folder = pPath.parent_path();
    const std::string stem = pPath.stem().string();
    const std::string extension = pPath.extension().string();
    for (int attempt = 1;; ++attempt) {
        const std::string suffix = attempt == 1 ? "" : "-" + std::to_string(attempt);
        const fs::path aside = folder / (stem + ".damaged-" + stamp + suffix + extension);
        std::error_code error;
        if (!fs::exists(aside, error) || attempt >= 1000) return aside;
    }
}

std::optional<fs::path> FileManager::KeepAside(const fs::path& pPath) {
    const fs::path aside = AsideName(pPath);
    std::error_code error;
    // rename would silently replace a file of that name, so a taken name means the damaged file
    // stays where it is.
    if (fs::exists(aside, error)) return std::nullopt;
    if (::rename(pPath.c_str(), aside.c_str()) != 0) {
        Log::Error("FileManager: cannot keep " + pPath.string() + " aside: " + ErrorText(errno));
        return std::nullopt;
    }
    // A copy kept for the parent is for this user alone, whatever mode the file had.
    fs::permissions(aside, fs::perms::owner_read | fs::perms::owner_write, error);
    SyncFolder(pPath.parent_path());
    return aside;
}
