import QtQuick
import QtQuick.Controls.Material
import App

// The compact search field: no label, no icon, only an underline.
TextField {
    id: root

    required property TextController controller
    property string accessibleName: qsTr("Search")

    readonly property bool formField: true
    property string errorText: ""

    // After every edit by the user, with the whole text.
    signal change(string text)

    function validate(): bool {
        errorText = ControlRules.fieldError(controller.text)
        return errorText === ""
    }

    implicitWidth: 200
    implicitHeight: 34
    topPadding: 0
    bottomPadding: 0
    leftPadding: 8
    rightPadding: 8
    verticalAlignment: TextInput.AlignVCenter
    text: controller.text
    font.pixelSize: 14
    color: Theme.current.onSurface
    Material.accent: Theme.current.secondary
    placeholderText: ""
    Accessible.name: accessibleName

    onTextEdited: {
        controller.text = text
        change(text)
    }

    background: Item {
        implicitHeight: 34

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: root.activeFocus ? 2 : 1
            color: {
                const base = root.errorText !== "" ? Theme.red : Theme.current.onPrimary
                return Qt.rgba(base.r, base.g, base.b, root.activeFocus ? 0.7 : 0.5)
            }
        }
    }

    Text {
        objectName: "errorMessage"
        textFormat: Text.PlainText
        visible: root.errorText !== ""
        anchors.top: parent.bottom
        anchors.topMargin: 2
        x: 8
        text: root.errorText
        font.pixelSize: 10
        color: Theme.red
    }
}
