import QtQuick
import QtQuick.Controls.Material
import App

// Registration: choose a password and repeat it.
Item {
    id: root

    required property TextController pin
    required property TextController pinRetry
    readonly property alias form: form

    signal go()

    Column {
        id: column
        x: 20
        width: root.width - 40
        // One share of the height above the panel's ten.
        y: root.height / 11
        spacing: 8

        Logo {
            width: column.width
        }

        MyForm {
            id: form
            width: column.width
            implicitHeight: fields.implicitHeight

            Column {
                id: fields
                width: parent.width
                spacing: 8

                Label {
                    textFormat: Text.PlainText
                    text: qsTr("Create password:")
                    color: Theme.current.onBackground
                }
                MyInput {
                    id: pinInput
                    objectName: "pinInput"
                    width: parent.width
                    controller: root.pin
                    icon: Icons.key
                    iconFamily: Icons.family
                    passwordHide: true
                    accessibleName: qsTr("Create password")
                    field.onAccepted: root.go()
                }
                Label {
                    textFormat: Text.PlainText
                    text: qsTr("Retry password:")
                    color: Theme.current.onBackground
                }
                MyInput {
                    objectName: "retryInput"
                    width: parent.width
                    controller: root.pinRetry
                    icon: Icons.key
                    iconFamily: Icons.family
                    passwordHide: true
                    accessibleName: qsTr("Retry password")
                    field.onAccepted: root.go()
                }
            }
        }

        Item {
            width: column.width
            height: goButton.implicitHeight

            MyButton {
                id: goButton
                objectName: "goButton"
                anchors.right: parent.right
                text: qsTr("Go")
                accent: true
                danger: false
                onPressed: root.go()
            }
        }
    }

    Component.onCompleted: pinInput.field.forceActiveFocus()
}
