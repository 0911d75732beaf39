import QtQuick
import QtQuick.Controls.Material
import App

// While the fingerprint reader waits: its request, and a way out.
Rectangle {
    id: root

    visible: BiometricPrompt.active
    color: Qt.rgba(0, 0, 0, 0.55)

    // Swallows clicks on what lies beneath.
    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        anchors.centerIn: parent
        width: parent.width - 48
        height: content.implicitHeight + 40
        radius: 8
        color: Theme.current.surface

        Column {
            id: content
            anchors.centerIn: parent
            width: parent.width - 40
            spacing: 16

            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: Icons.fingerprint
                font.family: Icons.family
                font.pixelSize: 48
                color: Theme.current.primaryContainer
                Accessible.ignored: true
            }
            Label {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: BiometricPrompt.text
                color: Theme.current.onSurface
            }
            MyButton {
                objectName: "cancelBioButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Cancel")
                onPressed: BiometricPrompt.cancel()
            }
        }
    }
}
