import QtQuick
import QtQuick.Controls.Material
import App

// The title of our dialogs, in the theme's large title size.
Label {
    textFormat: Text.PlainText
    padding: 24
    bottomPadding: 8
    font.pixelSize: Theme.current.titleFontSize
    font.weight: Font.Medium
    wrapMode: Text.Wrap
    color: Theme.current.onSurface
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
