#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

// What the harnesses share. Each harness defines LLVMFuzzerTestOneInput; libFuzzer drives it in
// the sanitizer build, replay_main.cpp replays the seeds with it in the normal build.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace tarnel::fuzz {

// Ends the run naming the broken property; the input, which may hold a secret, stays unprinted.
inline void require(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

inline QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return {reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)};
}

// The stores run their file work on the event loop.
inline void ensureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "tarnel-fuzz";
    static char *argv[] = {name, nullptr};
    static const auto application = std::make_unique<QCoreApplication>(argc, argv);
}

// A documents folder of the harness's own, made once (under TMPDIR: a RAM disk keeps it fast).
inline QString scratchFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tarnel-fuzz-XXXXXX"));
    return folder.path();
}

// The first byte of an input picks what the rest is.
struct Modal
{
    unsigned mode = 0;
    QByteArray rest;
};
inline Modal modal(const std::uint8_t *data, std::size_t size, unsigned modes)
{
    if (size == 0)
        return {};
    return {static_cast<unsigned>(data[0]) % modes, bytes(data + 1, size - 1)};
}

} // namespace tarnel::fuzz
