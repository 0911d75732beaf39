pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import App

// A single-line outlined field with an icon and a floating label; the text is the controller's.
Item {
    id: root

    required property TextController controller
    // A glyph of iconFamily, drawn at the start of the field.
    property string icon: ""
    property string iconFamily: ""
    property string labelText: ""
    property bool passwordHide: false
    // The name for screen readers when there is no label.
    property string accessibleName: labelText
    // Fills the gap in the outline behind a floating label: the colour the field sits on.
    property color backdrop: Theme.current.background

    readonly property bool formField: true
    // An account's secret: it must also give a working code.
    property bool secretField: false
    property string errorText: ""
    // What the field asks for ("At least 8 characters"), under it until an error takes its place.
    property string hintText: ""
    readonly property alias field: field
    // What screen readers hear after the name: the error, else what the field asks for.
    readonly property string spokenDescription: errorText !== "" ? errorText : hintText

    // After every edit by the user, with the whole text.
    signal change(string text)

    onSpokenDescriptionChanged: field.Accessible.description = spokenDescription

    function validate(): bool {
        const error = secretField ? ControlRules.secretError(controller.text)
                                  : ControlRules.fieldError(controller.text)
        // The same error once more is said once more.
        if (error === errorText)
            spokenError.say(error)
        errorText = error
        return errorText === ""
    }
    onErrorTextChanged: spokenError.say(errorText)

    implicitWidth: 280
    implicitHeight: field.y + field.height + (message.visible ? message.implicitHeight + 4 : 0)

    TextField {
        id: field

        readonly property bool floated: activeFocus || text.length > 0

        y: 8
        width: root.width
        height: 48
        topPadding: 0
        bottomPadding: 0
        leftPadding: root.icon !== "" ? 44 : 14
        rightPadding: 14
        verticalAlignment: TextInput.AlignVCenter
        text: root.controller.text
        echoMode: root.passwordHide ? TextInput.Password : TextInput.Normal
        // The style's cursor blinks whenever the field has focus, even in a hidden window; this
        // one blinks only while the window is active, so a hidden program wakes for nothing.
        cursorDelegate: Rectangle {
            id: cursor
            width: 2
            color: Theme.current.secondary
            visible: field.activeFocus && !field.readOnly && field.selectionStart === field.selectionEnd

            Timer {
                running: cursor.visible && field.Window.active
                repeat: true
                interval: Application.styleHints.cursorFlashTime / 2
                onTriggered: cursor.opacity = cursor.opacity > 0 ? 0 : 1
                onRunningChanged: cursor.opacity = 1
            }
        }
        font.pixelSize: 14
        color: Theme.current.onSurface
        Material.accent: Theme.current.secondary
        selectedTextColor: Theme.current.onSecondary
        selectionColor: Theme.current.secondary
        Accessible.name: root.accessibleName
        Accessible.description: root.spokenDescription
        // The control puts its (empty) placeholder there when accessibility starts, over what was
        // bound; from then on the description follows by hand.
        Accessible.onDescriptionChanged: {
            if (Accessible.description !== root.spokenDescription)
                Accessible.description = root.spokenDescription
        }
        // The control sets this flag whenever accessibility starts or the echo mode changes, and a
        // flagged field answers an empty name. Readers still get a password field: that role
        // comes from the echo mode itself.
        Accessible.onPasswordEditChanged: {
            if (Accessible.passwordEdit)
                Accessible.passwordEdit = false
        }

        onTextEdited: {
            root.controller.text = text
            root.change(text)
        }

        background: Rectangle {
            color: "transparent"
            radius: 4
            border.width: 1
            border.color: {
                const theme = Theme.current
                if (root.errorText !== "")
                    return field.activeFocus ? Theme.red : Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.5)
                if (field.activeFocus)
                    return theme.secondary
                return Qt.rgba(theme.onPrimary.r, theme.onPrimary.g, theme.onPrimary.b, 0.6)
            }
        }
    }

    // What is typed here is not for other programs of the display.
    SecretSelection {
        field: field
        enabled: root.secretField || root.passwordHide
    }

    Text {
        id: iconGlyph
        textFormat: Text.PlainText
        visible: root.icon !== ""
        x: 12
        anchors.verticalCenter: field.verticalCenter
        text: root.icon
        font.family: root.iconFamily
        font.pixelSize: Theme.current.iconSize
        color: Theme.current.onPrimary
        Accessible.ignored: true
    }

    Rectangle {
        id: label
        visible: root.labelText !== ""
        x: field.floated ? 10 : field.leftPadding - 4
        y: field.floated ? field.y - height / 2 : field.y + (field.height - height) / 2
        width: labelInk.implicitWidth + 8
        height: labelInk.implicitHeight
        color: field.floated ? root.backdrop : "transparent"
        Behavior on x { NumberAnimation { duration: 120 } }
        Behavior on y { NumberAnimation { duration: 120 } }

        Text {
            id: labelInk
            textFormat: Text.PlainText
            x: 4
            text: root.labelText
            font.pixelSize: 12
            color: Theme.current.onPrimary
        }
    }

    SpokenNotice {
        id: spokenError
        x: message.x
        y: message.y
    }

    Text {
        id: message
        objectName: "errorMessage"
        textFormat: Text.PlainText
        visible: text !== ""
        x: 12
        y: field.y + field.height + 4
        width: root.width - 24
        text: root.errorText !== "" ? root.errorText : root.hintText
        wrapMode: Text.Wrap
        font.pixelSize: 10
        color: root.errorText !== "" ? Theme.red : Theme.current.onSurface
    }
}
