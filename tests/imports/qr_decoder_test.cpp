#include "qr_decoder.h"
#include "qr_pictures.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tarnel;
using namespace tarnel::testing;

namespace {

const std::string kLink =
    "otpauth://totp/Example:alice@example.com?secret=JBSWY3DPEHPK3PXP&issuer=Example";
// Bytes without an ECI marker: the decoder has to take them as UTF-8.
const std::string kUtf8Link = "otpauth://totp/B\u00e4ckerei%20M\u00fcller:zo\u00eb"
                              "?secret=GEZDGNBVGY3TQOJQ&issuer=B\u00e4ckerei \u65e5\u672c";
const std::string kExport =
    "otpauth-migration://offline?data=CjEKCkhlbGxvId6tvu8SGGFsaWNlQGV4YW1wbGUuY29tGgdFeGFtcGxlIA"
    "EoATACOAJAAQoxCgoxMjM0NTY3ODkwEhBib2JAZXhhbXBsZS5vcmcaC0FjbWUgQmFua3MgASgBMAI4AhABGAEgAA%3D%"
    "3D";

std::vector<std::string> sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::vector<std::string> readSorted(const LumaPicture &picture)
{
    std::vector<std::string> texts;
    for (const QString &text : readQrTexts(picture.view()))
        texts.push_back(text.toStdString());
    return sorted(std::move(texts));
}

LumaPicture codeOnWhite(const std::string &text, int module, double degrees = 0)
{
    LumaPicture picture(480, 420);
    drawCode(picture, encodeQr(text), 250, 200, module, degrees);
    return picture;
}

struct FoundCase
{
    const char *name;
    std::function<LumaPicture()> picture;
    std::vector<std::string> expected;
};

void PrintTo(const FoundCase &c, std::ostream *out)
{
    *out << c.name;
}

class QrFound : public ::testing::TestWithParam<FoundCase>
{};

TEST_P(QrFound, EveryCodeIsRead)
{
    const FoundCase &c = GetParam();
    EXPECT_EQ(readSorted(c.picture()), sorted(c.expected));
}

std::string caseName(const ::testing::TestParamInfo<FoundCase> &info)
{
    return info.param.name;
}

// From one device pixel per module, as on a dense HiDPI screenshot, to a large print.
INSTANTIATE_TEST_SUITE_P(
    QrDecoderSizes, QrFound,
    ::testing::Values(FoundCase{"Module1", [] { return codeOnWhite(kLink, 1); }, {kLink}},
                      FoundCase{"Module2", [] { return codeOnWhite(kLink, 2); }, {kLink}},
                      FoundCase{"Module3", [] { return codeOnWhite(kUtf8Link, 3); }, {kUtf8Link}},
                      FoundCase{"Module5", [] { return codeOnWhite(kExport, 5); }, {kExport}},
                      FoundCase{"Module8", [] { return codeOnWhite(kLink, 8); }, {kLink}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    QrDecoderRotations, QrFound,
    ::testing::Values(FoundCase{"Quarter", [] { return codeOnWhite(kLink, 4, 90); }, {kLink}},
                      FoundCase{"Half", [] { return codeOnWhite(kUtf8Link, 4, 180); }, {kUtf8Link}},
                      FoundCase{
                          "ThreeQuarters", [] { return codeOnWhite(kLink, 4, 270); }, {kLink}},
                      FoundCase{"Slanted15", [] { return codeOnWhite(kLink, 4, 15); }, {kLink}},
                      FoundCase{"Slanted40", [] { return codeOnWhite(kLink, 4, -40); }, {kLink}}),
    caseName);

LumaPicture noisyPhoto()
{
    LumaPicture picture = codeOnWhite(kLink, 4, 7);
    addNoise(picture, 60, 7);
    return picture;
}

LumaPicture codeOnGradient()
{
    LumaPicture picture(640, 480);
    fillGradient(picture);
    drawCode(picture, encodeQr(kLink), 420, 260, 3);
    return picture;
}

// Lines of text run up to the quiet zone on every side.
LumaPicture codeAmongText()
{
    LumaPicture picture(640, 480);
    drawTextLines(picture, 0, 0, 640, 480, 3);
    drawCode(picture, encodeQr(kExport), 300, 230, 3);
    return picture;
}

LumaPicture screenshot(int module)
{
    LumaPicture picture = screenshotLike(1920, 1080, 11);
    drawCode(picture, encodeQr(kLink), 1610, 830, module);
    return picture;
}

LumaPicture twoCodes()
{
    LumaPicture picture = screenshotLike(1920, 1080, 5);
    drawCode(picture, encodeQr(kLink), 380, 300, 4);
    drawCode(picture, encodeQr(kExport), 1400, 700, 3);
    return picture;
}

// A dark theme: light modules on a dark page.
LumaPicture darkTheme()
{
    LumaPicture picture = screenshot(3);
    for (std::uint8_t &value : picture.pixels)
        value = static_cast<std::uint8_t>(255 - value);
    return picture;
}

// QImage rows are padded to four bytes: the decoder must step by the row length, not the width.
LumaPicture paddedRows()
{
    LumaPicture picture(301, 300, 255, 19);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = picture.width; x < picture.bytesPerLine; ++x)
            picture.pixels[static_cast<std::size_t>(y * picture.bytesPerLine + x)] = 0;
    }
    drawCode(picture, encodeQr(kLink), 150, 150, 4);
    return picture;
}

INSTANTIATE_TEST_SUITE_P(
    QrDecoderSurroundings, QrFound,
    ::testing::Values(FoundCase{"NoisyAndTurned", noisyPhoto, {kLink}},
                      FoundCase{"Gradient", codeOnGradient, {kLink}},
                      FoundCase{"AmongText", codeAmongText, {kExport}},
                      FoundCase{"ScreenshotOffCentre", [] { return screenshot(4); }, {kLink}},
                      FoundCase{"ScreenshotSmallCode", [] { return screenshot(2); }, {kLink}},
                      FoundCase{"TwoCodes", twoCodes, {kLink, kExport}},
                      FoundCase{"LightOnDark", darkTheme, {kLink}},
                      FoundCase{"PaddedRows", paddedRows, {kLink}}),
    caseName);

LumaPicture halfErased()
{
    LumaPicture picture = codeOnWhite(kLink, 4);
    for (int y = 200; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            picture.at(x, y) = 255;
    }
    return picture;
}

struct NothingCase
{
    const char *name;
    std::function<LumaImage(std::vector<LumaPicture> &)> image;
};

void PrintTo(const NothingCase &c, std::ostream *out)
{
    *out << c.name;
}

class QrNotFound : public ::testing::TestWithParam<NothingCase>
{};

TEST_P(QrNotFound, NothingIsRead)
{
    std::vector<LumaPicture> keep;
    EXPECT_TRUE(readQrTexts(GetParam().image(keep)).empty());
}

LumaImage kept(std::vector<LumaPicture> &keep, LumaPicture picture)
{
    keep.push_back(std::move(picture));
    return keep.back().view();
}

INSTANTIATE_TEST_SUITE_P(
    QrDecoderPictures, QrNotFound,
    ::testing::Values(
        NothingCase{"Screenshot",
                    [](auto &keep) { return kept(keep, screenshotLike(1920, 1080, 2)); }},
        NothingCase{"Noise",
                    [](auto &keep) {
                        LumaPicture picture(800, 600, 128);
                        addNoise(picture, 127, 9);
                        return kept(keep, std::move(picture));
                    }},
        NothingCase{"HalfErasedCode", [](auto &keep) { return kept(keep, halfErased()); }},
        NothingCase{"Blank", [](auto &keep) { return kept(keep, LumaPicture(64, 64)); }},
        NothingCase{"OnePixel", [](auto &keep) { return kept(keep, LumaPicture(1, 1, 0)); }},
        NothingCase{"OneRow", [](auto &keep) { return kept(keep, LumaPicture(4000, 1, 0)); }}),
    [](const auto &info) { return std::string(info.param.name); });

// Shapes that describe no picture at all; none may be read from.
INSTANTIATE_TEST_SUITE_P(QrDecoderDegenerate, QrNotFound,
                         ::testing::Values(NothingCase{"Empty", [](auto &) { return LumaImage{}; }},
                                           NothingCase{"NoPixels",
                                                       [](auto &) {
                                                           return LumaImage{.pixels = nullptr,
                                                                            .width = 100,
                                                                            .height = 100,
                                                                            .bytesPerLine = 100};
                                                       }},
                                           NothingCase{"ZeroWidth",
                                                       [](auto &keep) {
                                                           LumaImage image =
                                                               kept(keep, codeOnWhite(kLink, 4));
                                                           image.width = 0;
                                                           return image;
                                                       }},
                                           NothingCase{"NegativeHeight",
                                                       [](auto &keep) {
                                                           LumaImage image =
                                                               kept(keep, codeOnWhite(kLink, 4));
                                                           image.height = -1;
                                                           return image;
                                                       }},
                                           NothingCase{"RowsShorterThanWidth",
                                                       [](auto &keep) {
                                                           LumaImage image =
                                                               kept(keep, codeOnWhite(kLink, 4));
                                                           image.bytesPerLine = image.width - 1;
                                                           return image;
                                                       }},
                                           NothingCase{"BeyondAnyScreen",
                                                       [](auto &keep) {
                                                           LumaImage image =
                                                               kept(keep, LumaPicture(4, 4));
                                                           image.width = 1 << 16;
                                                           image.height = 1 << 16;
                                                           image.bytesPerLine = 1 << 16;
                                                           return image;
                                                       }}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
