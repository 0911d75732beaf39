/*
 * Runs the command line parser over a table of argument lists and compares the action, the text
 * and the hidden flag it returns. Nothing is started or printed, since parse hands its outcome
 * back as a value. The rows mix the program's own options with those meant for Qt, which must get
 * through without being taken for unknown ones.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace tarnel::launcher {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, HelpVersionUnknownAndQtOptions)
{
    const struct
    {
        QStringList arguments;
        Action action;
        // A piece the text must contain, not the whole of it, so the wording around it can change
        // freely.
        const char *textHas;
        bool hidden;
    } cases[] = {
        {{}, Action::Run, "", false},
        {{QStringLiteral("--hidden")}, Action::Run, "", true},
        {{QStringLiteral("--help")}, Action::Help, "--version", false},
        {{QStringLiteral("-h")}, Action::Help, "Usage: tarnel-auth", false},
        {{QStringLiteral("--version")}, Action::Version, "tarnel-auth 1.2.3\n", false},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")},
         Action::Version,
         "1.2.3",
         false},
        {{QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("-reverse")},
         Action::Run,
         "",
         false},
        {{QStringLiteral("--platform=xcb"), QStringLiteral("-qwindowgeometry"),
          QStringLiteral("340x500")},
         Action::Run,
         "",
         false},
        {{QStringLiteral("--bogus")}, Action::Error, "Unknown option 'bogus'", false},
        {{QStringLiteral("-platform")}, Action::Error, "Missing value", false},
        {{QStringLiteral("stray")}, Action::Error, "Unexpected argument 'stray'", false},
    };
    // An option's value must be consumed with it: "offscreen" after "-platform" is no stray
    // argument, and the "--version" behind it still counts. "-platform" at the end has no value
    // left and is an error.
    for (const auto &[arguments, action, textHas, hidden] : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        // The list starts with the program's path, as argv does, so parsing begins at the second
        // item.
        const CommandLine command =
            CommandLine::parse(QStringList{QStringLiteral("/usr/bin/tarnel-auth")} + arguments,
                               QStringLiteral("1.2.3"));
        EXPECT_EQ(command.action, action);
        EXPECT_TRUE(command.text.contains(QString::fromUtf8(textHas)))
            << command.text.toStdString();
        EXPECT_EQ(command.hidden, hidden);
        if (action == Action::Error) {
            EXPECT_TRUE(command.text.contains(QStringLiteral("Usage: tarnel-auth")));
        }
    }
}

} // namespace
} // namespace tarnel::launcher
