// Appending to any file at all: the bytes already there stay, and the model's line rule must
// read the new record as the file's last live record, starting where the append says.

#include "core/store/LockedFile.h"
#include "core/store/RecordChanges.h"
#include "core/store/RecordFormat.h"
#include "tests/core/LineRuleModel.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

std::string Scratch() {
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/snipcase-appendfuzz-" + std::to_string(::getpid()) + ".Log";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace snipcase;
    static const std::string path = Scratch();
    static const std::string record =
        BuildRecord("26/12/15", "12:00:00", "fuzz", "w", "u", {"body"});
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0 && ::write(fd, data, size) == static_cast<ssize_t>(size));
    ::close(fd);

    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Change);
    Check(file.has_value());
    const std::optional<std::int64_t> at = AppendOnNewLine(*file, record);
    Check(at.has_value());
    Check(*at >= static_cast<std::int64_t>(size) && *at <= static_cast<std::int64_t>(size) + 2);
    std::string before(size, '\0');
    Check(file->ReadAt(0, before) == static_cast<std::int64_t>(size));
    Check(before.empty() || std::memcmp(before.data(), data, size) == 0);

    const TReportList list(model::Scan(model::ReadLines(file->Descriptor()), file->Size()));
    Check(!list.empty());
    Check(list.back().HeaderPos == *at);
    Check(list.back().Subject == "fuzz");
    Check(list.back().EndPos == file->Size());
    return 0;
}
