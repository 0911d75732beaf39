import QtQuick
import App

// The logo and the title in one row, a little left of centre (free space 9 : 10).
Item {
    id: root

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        x: Math.max(0, (root.width - width) * 9 / 19)
        spacing: 12

        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "image://bundled/logo.png"
            width: 34
            height: 34
            sourceSize.width: 68
            sourceSize.height: 68
            fillMode: Image.PreserveAspectFit
            smooth: true
            Accessible.ignored: true
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Tarnel Auth")
            font.pixelSize: 23
            font.weight: Font.Bold
            color: Theme.current.onBackground
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
}
