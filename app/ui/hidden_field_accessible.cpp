#include "hidden_field_accessible.h"

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquicktextinput_p.h>
#include <algorithm>

namespace tarnel {
namespace {

// Qt's own answer for a text item, except that the text of a hidden one is its mask. The echo
// mode is read at each question: it may change after the bus first asked.
class HiddenFieldAccessible final : public QAccessibleQuickItem
{
public:
    explicit HiddenFieldAccessible(QQuickTextInput *input)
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

    // The mask is one run of one symbol: no words, one line. Qt's generic answers loop forever
    // on a text without words, and its own read the item's text.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        if (!hidden())
            return QAccessibleQuickItem::textBeforeOffset(offset, boundary, startOffset, endOffset);
        return masked(offset - 1, boundary == QAccessible::CharBoundary, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        if (!hidden())
            return QAccessibleQuickItem::textAfterOffset(offset, boundary, startOffset, endOffset);
        return masked(offset + 1, boundary == QAccessible::CharBoundary, startOffset, endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        if (!hidden())
            return QAccessibleQuickItem::textAtOffset(offset, boundary, startOffset, endOffset);
        if (boundary != QAccessible::CharBoundary) {
            QString shown = mask();
            if (offset < 0 || offset > shown.size())
                return nothing(startOffset, endOffset);
            *startOffset = 0;
            *endOffset = static_cast<int>(shown.size());
            return shown;
        }
        return masked(offset, true, startOffset, endOffset);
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

    // The character at offset; other than by characters, the whole mask is the only item, so
    // nothing lies before or after it.
    QString masked(int offset, bool byCharacter, int *startOffset, int *endOffset) const
    {
        const QString shown = mask();
        if (!byCharacter || offset < 0 || offset >= shown.size())
            return nothing(startOffset, endOffset);
        *startOffset = offset;
        *endOffset = offset + 1;
        return shown.mid(offset, 1);
    }

    static QString nothing(int *startOffset, int *endOffset)
    {
        *startOffset = -1;
        *endOffset = -1;
        return {};
    }

    static constexpr char16_t kBullet = u'\u25CF';
    QPointer<QQuickTextInput> _input;
};

QAccessibleInterface *hiddenFieldFactory(const QString & /*className*/, QObject *object)
{
    auto *const input = qobject_cast<QQuickTextInput *>(object);
    // As Qt Quick's own factory: an item that is not on the bus gets no interface.
    if (input == nullptr || !QQuickItemPrivate::get(input)->isAccessible)
        return nullptr;
    return new HiddenFieldAccessible(input);
}

} // namespace

void installHiddenFieldAccessible()
{
    // Factories are asked last installed first: this one comes after Qt Quick's, which its
    // library installs as it loads.
    QAccessible::installFactory(&hiddenFieldFactory);
}

} // namespace tarnel
