import QtQuick
import QtQuick.Controls.Material
import App

// The application root: the window, its theme following the system, the screens and the notices.
ApplicationWindow {
    id: root

    // Screens push onto it or replace its whole history.
    readonly property alias stack: stack
    readonly property alias noticeBar: noticeBar
    readonly property themeData theme: Theme.current

    width: 340
    height: 500
    visible: true
    title: qsTr("Tarnel Auth")
    color: theme.background
    Behavior on color {
        ColorAnimation { duration: 200 }
    }

    Material.theme: theme.dark ? Material.Dark : Material.Light
    Material.primary: theme.primaryContainer
    Material.accent: theme.secondary
    Material.foreground: theme.onBackground
    Material.background: theme.background

    Component {
        id: firstScreen
        PinRoute {}
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: firstScreen
    }

    // Whoever locked the program (Logout, Delete, the desktop's lock, sleep): the PIN screen.
    Connections {
        target: Session
        function onLocked() {
            DialogYesNo.close(false)
            stack.replace(null, firstScreen)
        }
    }

    // Over every screen, so a write started by registration can ask for a finger on the home screen.
    // Made only while the reader waits: the first frame does without it.
    Loader {
        anchors.fill: parent
        active: BiometricPrompt.active
        sourceComponent: BiometricPromptPanel {}
    }

    NoticeBar {
        id: noticeBar
        objectName: "noticeBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
