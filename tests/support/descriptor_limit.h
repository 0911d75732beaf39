#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tarnel::test {

// Lets the process open only `more` further files while it lives: the next open after those
// fails (EMFILE), as an I/O error would, in-process.
class DescriptorLimit
{
public:
    explicit DescriptorLimit(int more)
    {
        ::getrlimit(RLIMIT_NOFILE, &_old);
        // Descriptors are handed out lowest first, so the lowest free one marks the limit.
        const int lowestFree = ::fcntl(0, F_DUPFD, 0);
        ::close(lowestFree);
        rlimit limit = _old;
        limit.rlim_cur = static_cast<rlim_t>(lowestFree + more);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &_old); }
    DescriptorLimit(const DescriptorLimit &) = delete;
    DescriptorLimit &operator=(const DescriptorLimit &) = delete;

private:
    rlimit _old{};
};

} // namespace tarnel::test
