import QtQuick
import App

// "Options", with a back arrow when there is a screen to go back to.
Item {
    id: root

    required property bool canGoBack

    signal back()

    implicitHeight: 52

    Row {
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        MyIconButton {
            objectName: "backButton"
            visible: root.canGoBack
            anchors.verticalCenter: parent.verticalCenter
            icon: Icons.arrowBack
            iconFamily: Icons.family
            iconSize: 20
            accessibleName: qsTr("Back")
            onPressed: root.back()
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: root.canGoBack ? 0 : 8
            text: qsTr("Options")
            font.pixelSize: 15
            font.weight: Font.Normal
            color: Theme.current.onBackground
        }
    }
}
