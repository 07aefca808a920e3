// Compaction against the literal model: the result must be the input with the lines of
// deleted records cut out, and the counters must add up.

#include "core/store/Compaction.h"
#include "core/store/LockedFile.h"
#include "tests/core/LineRuleModel.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// tmpfs when there is one: the compaction flushes its work file on every run.
std::string ScratchDir() {
    return ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

std::string Scratch(const char* suffix) {
    return ScratchDir() + "/snipcase-compactfuzz-" + std::to_string(::getpid()) + suffix;
}

void Check(bool ok) {
    if (!ok)
        std::abort();
}

std::string ReadAll(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0);
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace snipcase;
    static const std::string file = Scratch(".log");
    static const std::string work = Scratch(".tmp");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0 && ::write(fd, data, size) == static_cast<ssize_t>(size));
    ::close(fd);

    std::string expected;
    {
        std::optional<LockedFile> source = LockedFile::Open(file, OpenMode::Read);
        Check(source.has_value());
        expected = model::Compact(model::ReadLines(source->Descriptor()), source->Descriptor());
    }
    // Buffers a little over one line window, sized by the input, put buffer edges inside it.
    const CompactionResult result = CompactCategoryFile(file, work, 4000 + size % 1021);
    Check(result.Status == CompactionStatus::Done);
    Check(result.Total == static_cast<std::int64_t>(size));
    Check(result.Kept == static_cast<std::int64_t>(expected.size()));
    Check(ReadAll(file) == expected);
    Check(::access(work.c_str(), F_OK) != 0);
    const int rate = CompressionRate(result.Total, result.Kept);
    Check(rate >= 0 && rate <= 100);
    Check(result.Message == CompletionMessage(result.Total, result.Kept));
    return 0;
}
