#include "fake_services.h"
#include "icon_catalogue.h"
#include "icon_tables.h"
#include "main.h"
#include "support/printers.h"

#include <QFile>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRawFont>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace tarnel;

namespace {

QRawFont shippedFont(const char *file)
{
    QFile font(QStringLiteral(":/App/fonts/") + QString::fromLatin1(file));
    if (!font.open(QIODevice::ReadOnly))
        return {};
    return QRawFont(font.readAll(), 16);
}

QString hex(char32_t codepoint)
{
    return QString::number(static_cast<uint>(codepoint), 16);
}

// The icons font is cut down to what the program draws: every glyph the Icons singleton names,
// and the issuer icon given when no issuer font has one. A glyph left out would draw as a box.
TEST(IconFont, HoldsEveryGlyphTheProgramDraws)
{
    test::FakeServices fakes;
    QQmlEngine engine;
    install(engine, fakes.services());
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport App\nQtObject { readonly property QtObject icons: "
                      "Icons\nreadonly property string family: Icons.family }\n",
                      QUrl(QStringLiteral("qrc:/IconFontTest.qml")));
    const std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(root->property("family").toString(), QStringLiteral("Material Icons"));
    const auto *const icons = root->property("icons").value<QObject *>();
    ASSERT_NE(icons, nullptr);

    const QRawFont font = shippedFont("material-icons.ttf");
    ASSERT_TRUE(font.isValid());
    int glyphs = 0;
    const QMetaObject *const meta = icons->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(icons);
        if (value.metaType() != QMetaType::fromType<QString>() || value.toString().size() != 1)
            continue;
        ++glyphs;
        EXPECT_TRUE(font.supportsCharacter(value.toString().at(0))) << property.name();
    }
    EXPECT_GT(glyphs, 10);
    EXPECT_EQ(IconCatalogue::kDefault.font, Glyph::Font::MaterialIcons);
    EXPECT_TRUE(font.supportsCharacter(static_cast<uint>(IconCatalogue::kDefault.codepoint)));
}

// Any glyph of the issuer fonts can be named, so each holds every one its table lists (but
// Font Awesome's own logo, which its metadata lists among the brands and its brands font lacks),
// and the family the Icons singleton loads is the one the font names.
TEST(IconFont, IssuerFontsHoldTheirWholeTables)
{
    const struct
    {
        const char *file;
        const char *family;
        std::span<const icon_tables::IconEntry> table;
        QStringList missing;
    } fonts[] = {
        {"fa-brands.ttf",
         "Font Awesome 5 Brands",
         icon_tables::fontAwesome5Brands(),
         {QStringLiteral("font_awesome_logo_full f4e6")}},
        {"materialdesignicons.ttf",
         "Material Design Icons",
         icon_tables::materialCommunityIcons(),
         {}},
    };
    for (const auto &[file, family, table, known] : fonts) {
        const QRawFont font = shippedFont(file);
        ASSERT_TRUE(font.isValid()) << file;
        EXPECT_EQ(font.familyName(), QString::fromLatin1(family)) << file;
        ASSERT_GT(table.size(), 100U) << file;
        QStringList missing;
        for (const auto &entry : table) {
            const std::string_view name = entry.name();
            if (!font.supportsCharacter(static_cast<uint>(entry.codepoint)))
                missing << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
                               u' ' + hex(entry.codepoint);
        }
        EXPECT_EQ(missing, known) << file;
    }

    test::FakeServices fakes;
    QQmlEngine engine;
    install(engine, fakes.services());
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport App\nQtObject {\nreadonly property string brands: "
                      "Icons.familyOf(\"brands\")\nreadonly property string community: "
                      "Icons.familyOf(\"community\") }\n",
                      QUrl(QStringLiteral("qrc:/IssuerFontTest.qml")));
    const std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(root->property("brands").toString(), QStringLiteral("Font Awesome 5 Brands"));
    EXPECT_EQ(root->property("community").toString(), QStringLiteral("Material Design Icons"));
}

} // namespace
