#pragma once

// Generated category files and a small full file system for the store tests; the scratch
// directory and file helpers come from the shared test support.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "support/TestFiles.h"

#include <random>

namespace snipcase::testing {

// Category-file-like bytes that stress the line rule: headers (live, deleted, with long time
// fields, with NULs), body lines whose lengths sit around the 3998/3999/4000 limits and their
// multiples, lone CRs, LF-only line ends, markers inside bodies, and no CR at the very end.
inline std::string GenerateTrickyFile(unsigned seed, std::size_t targetSize) {
    std::mt19937 random(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    static const std::size_t lengths[] = {0,    1,    7,    8,    9,    3996, 3997, 3998,  3999,
                                          4000, 4001, 7997, 7998, 7999, 8000, 8001, 11998, 12000};
    static const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\r", "\n", "", "\r\r\n"};
    std::string out;
    while (out.size() < targetSize) {
        std::string line;
        switch (pick(6)) {
        case 0:
        case 1:
            line = std::string(pick(4) == 0 ? "~HEaDER " : "!HEaDER ") + "0" +
                   std::to_string(pick(10)) + "/01/0" + std::to_string(pick(10)) + "\t" +
                   (pick(8) == 0 ? "12:00:00X" : "12:0" + std::to_string(pick(10)) + ":00") +
                   "\tsub\x82\xa0\twin\turl";
            if (pick(10) == 0)
                line.insert(pick(line.size()), 1, '\0');
            break;
        case 2:
            line = std::string(lengths[pick(std::size(lengths))], 'x');
            break;
        case 3:
            line =
                std::string(pick(2) ? "!HEaDER" : "~HEaDER") + std::string(pick(3), ' ') + "body";
            break;
        default:
            for (std::size_t n = pick(60); n > 0; --n)
                line += static_cast<char>(pick(5) == 0 ? "\r\n\t\0"[pick(4)] : 'a' + pick(26));
            break;
        }
        out += line;
        out += ends[pick(std::size(ends))];
    }
    if (pick(2) == 0)
        out += "tail without line end";
    return out;
}

} // namespace snipcase::testing

#include "RequireOrSkip.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace snipcase::testing {

// A tmpfs of a few pages mounted on a scratch directory, to run out of disk space for real.
// Mounting needs root (CAP_SYS_ADMIN): Mounted() is false without it, and SkipReason() says so.
class SmallTmpfs final {
public:
    explicit SmallTmpfs(std::size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            reason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    ~SmallTmpfs() {
        if (mounted_)
            (void)::umount2(dir_.Path().c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool Mounted() const { return mounted_; }
    const std::string& SkipReason() const { return reason_; }
    std::filesystem::path operator/(std::string_view name) const { return dir_ / name; }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

} // namespace snipcase::testing
