import QtQuick
import QtQuick.Controls.Material
import App

// Unlock: the password, or the fingerprint when that was set up.
Item {
    id: root

    required property TextController pin
    required property bool showBio

    signal go()
    signal bio()

    Column {
        id: column
        x: 20
        width: root.width - 40
        // One share of the height above the panel's five.
        y: root.height / 6
        spacing: 8

        Logo {
            width: column.width
        }
        Label {
            textFormat: Text.PlainText
            text: qsTr("Unlock:")
            color: Theme.current.onBackground
        }
        MyInput {
            id: pinInput
            objectName: "pinInput"
            width: column.width
            controller: root.pin
            icon: Icons.key
            iconFamily: Icons.family
            passwordHide: true
            accessibleName: qsTr("Unlock")
            field.onAccepted: root.go()
        }

        Item {
            width: column.width
            height: buttons.implicitHeight

            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 8

                MyIconButton {
                    objectName: "bioButton"
                    visible: root.showBio
                    icon: Icons.fingerprint
                    iconFamily: Icons.family
                    accessibleName: qsTr("Unlock with fingerprint")
                    onPressed: root.bio()
                }
                MyButton {
                    objectName: "goButton"
                    text: qsTr("Go")
                    accent: true
                    danger: false
                    onPressed: root.go()
                }
            }
        }
    }

    Component.onCompleted: pinInput.field.forceActiveFocus()
}
