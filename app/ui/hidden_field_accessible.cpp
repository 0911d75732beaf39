#include "hidden_field_accessible.h"

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTextBoundaryFinder>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquicktextinput_p.h>
#include <algorithm>

namespace tarnel {
namespace {

// Which item a question asks for: the one at the offset, or its neighbour on either side.
enum class Step : int { Before = -1, At = 0, After = 1 };

[[nodiscard]] bool endsALine(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c == u'\r')
        return at + 1 == text.size() || text.at(at + 1) != u'\n';
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Where each item of the text starts, then the text's end: an item runs up to where the next
// starts. A word takes the spaces and marks after it (what lies before the first word is an item
// of its own), a sentence the spaces after it, a line its line break. A text field holds one
// paragraph per line, so paragraphs are its lines.
[[nodiscard]] QList<qsizetype> itemBounds(const QString &text,
                                          QAccessible::TextBoundaryType boundary)
{
    const qsizetype length = text.size();
    QList<qsizetype> bounds{0};
    if (length == 0)
        return bounds;
    const auto finderBounds = [&](QTextBoundaryFinder::BoundaryType type, bool wordStartsOnly) {
        QTextBoundaryFinder finder(type, text);
        // The finder only moves forward and says -1 past the end: at most one turn per character.
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < length;
             at = finder.toNextBoundary()) {
            if (!wordStartsOnly ||
                finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem))
                bounds.push_back(at);
        }
    };
    switch (boundary) {
    case QAccessible::CharBoundary:
        finderBounds(QTextBoundaryFinder::Grapheme, false);
        break;
    case QAccessible::WordBoundary:
        finderBounds(QTextBoundaryFinder::Word, true);
        break;
    case QAccessible::SentenceBoundary:
        finderBounds(QTextBoundaryFinder::Sentence, false);
        break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        for (qsizetype at = 0; at + 1 < length; ++at) {
            if (endsALine(text, at))
                bounds.push_back(at + 1);
        }
        break;
    case QAccessible::NoBoundary:
        break;
    }
    bounds.push_back(length);
    return bounds;
}

QString nothing(int *startOffset, int *endOffset)
{
    *startOffset = -1;
    *endOffset = -1;
    return {};
}

// The item of text at offset (-1 is the end), or its neighbour. At the end there is no
// character, but the last word, sentence or line is the one that ends there.
QString textItem(const QString &text, int offset, QAccessible::TextBoundaryType boundary, Step step,
                 int *startOffset, int *endOffset)
{
    const qsizetype length = text.size();
    const qsizetype at = offset == -1 ? length : offset;
    if (length == 0 || at < 0 || at > length)
        return nothing(startOffset, endOffset);
    const QList<qsizetype> bounds = itemBounds(text, boundary);
    const qsizetype items = bounds.size() - 1;
    qsizetype index = std::upper_bound(bounds.cbegin(), bounds.cend(), at) - bounds.cbegin() - 1;
    if (at == length && boundary != QAccessible::CharBoundary)
        index = items - 1;
    index += static_cast<int>(step);
    if (index < 0 || index >= items)
        return nothing(startOffset, endOffset);
    *startOffset = static_cast<int>(bounds.at(index));
    *endOffset = static_cast<int>(bounds.at(index + 1));
    return text.mid(*startOffset, *endOffset - *startOffset);
}

// Qt's own answer for a text field, except that the text of a hidden one is its mask and that
// items of text (characters, words, sentences, lines) are found here. The echo mode is read at
// each question: it may change after the bus first asked.
class TextInputAccessible final : public QAccessibleQuickItem
{
public:
    explicit TextInputAccessible(QQuickTextInput *input)
        : QAccessibleQuickItem(input), _input(input)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value && hidden())
            return mask();
        return QAccessibleQuickItem::text(kind);
    }

    QString text(int startOffset, int endOffset) const override
    {
        if (!hidden())
            return QAccessibleQuickItem::text(startOffset, endOffset);
        const QString shown = mask();
        if (endOffset < 0 || endOffset > shown.size())
            endOffset = static_cast<int>(shown.size());
        startOffset = std::clamp(startOffset, 0, endOffset);
        return shown.mid(startOffset, endOffset - startOffset);
    }

    int characterCount() const override
    {
        return hidden() ? static_cast<int>(mask().size()) : QAccessibleQuickItem::characterCount();
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return answer(offset, boundary, Step::Before, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return answer(offset, boundary, Step::After, startOffset, endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return answer(offset, boundary, Step::At, startOffset, endOffset);
    }

private:
    [[nodiscard]] bool hidden() const
    {
        return !_input.isNull() && _input->echoMode() != QQuickTextInput::Normal;
    }

    // What the screen draws for the field, without the last typed character that some
    // platforms show for a moment: one mask character per character, none for NoEcho.
    [[nodiscard]] QString mask() const
    {
        if (_input->echoMode() == QQuickTextInput::NoEcho)
            return {};
        QString character = _input->passwordCharacter();
        if (character.isEmpty())
            character = QChar(kBullet);
        return {_input->length(), character.front()};
    }

    // Qt's own answers loop forever on a text field (the word at its end, any sentence at its
    // end), and read a hidden field's text: both are answered here, from what the bus may see.
    [[nodiscard]] QString answer(int offset, QAccessible::TextBoundaryType boundary, Step step,
                                 int *startOffset, int *endOffset) const
    {
        if (!hidden()) {
            const QString shown = QAccessibleQuickItem::text(0, characterCount());
            return textItem(shown, offset, boundary, step, startOffset, endOffset);
        }
        // The mask is one run of one symbol: other than by characters, it is a single item.
        const auto kind =
            boundary == QAccessible::CharBoundary ? boundary : QAccessible::NoBoundary;
        return textItem(mask(), offset, kind, step, startOffset, endOffset);
    }

    static constexpr char16_t kBullet = u'\u25CF';
    QPointer<QQuickTextInput> _input;
};

QAccessibleInterface *textInputFactory(const QString & /*className*/, QObject *object)
{
    auto *const input = qobject_cast<QQuickTextInput *>(object);
    // As Qt Quick's own factory: an item that is not on the bus gets no interface.
    if (input == nullptr || !QQuickItemPrivate::get(input)->isAccessible)
        return nullptr;
    return new TextInputAccessible(input);
}

} // namespace

void installHiddenFieldAccessible()
{
    // Factories are asked last installed first: this one comes after Qt Quick's, which its
    // library installs as it loads.
    QAccessible::installFactory(&textInputFactory);
}

} // namespace tarnel
