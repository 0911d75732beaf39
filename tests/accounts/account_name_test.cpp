#include "account_name.h"

#include <gtest/gtest.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

// What is dropped, and above all what is not: ordinary right-to-left text, joiners and emoji
// must come out unchanged, or a real name would be damaged.
TEST(AccountName, KeepsOneLineInWrittenOrder)
{
    const struct
    {
        const char *what;
        QString name;
        QString shown;
    } cases[] = {
        {"plain", u"GitHub"_s, u"GitHub"_s},
        {"empty", QString(), QString()},
        {"outer spaces stay", u"  Git Hub "_s, u"  Git Hub "_s},
        {"right-to-left override", u"\u202Emoc.evil"_s, u"moc.evil"_s},
        {"override closed by a pop", u"a\u202Emoc.evil\u202Cb"_s, u"amoc.evilb"_s},
        {"left-to-right override and embeddings", u"\u202Dx\u202Ay\u202Bz\u202C"_s, u"xyz"_s},
        {"isolates", u"\u2066L\u2069\u2067R\u2069\u2068F\u2069"_s, u"LRF"_s},
        {"a lone isolate", u"bank\u2067"_s, u"bank"_s},
        {"direction marks", u"\u200Eme\u200F\u061C"_s, u"me"_s},
        {"line feed", u"Google\nalice"_s, u"Googlealice"_s},
        {"CR LF", u"Google\r\nalice"_s, u"Googlealice"_s},
        {"line and paragraph separators", u"a\u2028b\u2029c"_s, u"abc"_s},
        {"next line, vertical tab, form feed", u"a\u0085b\u000Bc\u000Cd"_s, u"abcd"_s},
        {"tabs", u"\tBig\tCorp"_s, u"BigCorp"_s},
        {"NUL and escape", u"a\u0000b\u001B[31mc"_s, u"ab[31mc"_s},
        {"only controls", u"\u202E\n\u2066"_s, QString()},
        {"Hebrew", u"\u05D1\u05E0\u05E7 \u05D4\u05E4\u05D5\u05E2\u05DC\u05D9\u05DD"_s,
         u"\u05D1\u05E0\u05E7 \u05D4\u05E4\u05D5\u05E2\u05DC\u05D9\u05DD"_s},
        {"Arabic with digits", u"\u0628\u0646\u0643 123"_s, u"\u0628\u0646\u0643 123"_s},
        {"Persian with a zero-width non-joiner", u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0645"_s,
         u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0645"_s},
        {"emoji joined by a zero-width joiner", u"\U0001F469\u200D\U0001F4BB dev"_s,
         u"\U0001F469\u200D\U0001F4BB dev"_s},
        {"Hebrew behind an override", u"\u202D\u05D0\u05D1"_s, u"\u05D0\u05D1"_s},
        {"soft hyphen and no-break space stay", u"Ex\u00ADample\u00A0Co"_s,
         u"Ex\u00ADample\u00A0Co"_s},
    };
    for (const auto &[what, name, shown] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(oneLineName(name), shown);
        EXPECT_EQ(isOneLineName(name), name == shown);
        // Cleaning twice changes nothing more.
        EXPECT_EQ(oneLineName(shown), shown);
    }
}
