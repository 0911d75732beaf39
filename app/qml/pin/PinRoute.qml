import QtQuick
import QtQuick.Controls.Material
import App

// The gate: registration on a new machine, else unlock by password or fingerprint. Success
// makes the password current and replaces every screen by the home screen. A focus scope: the
// stack gives the screen the keyboard as it shows it, and the scope hands it on to the field.
FocusScope {
    id: root
    objectName: "pinRoute"

    readonly property PinScreen pinScreen: pinScreen

    // Made in the stack's context: this screen's would die with it, and with it the context
    // that the home screen's own lists and dialogs are created in. This screen stays in view
    // until the home screen is whole.
    function openHome() {
        homeMaker.make(root.StackView.view)
    }
    ScreenMaker {
        id: homeMaker
        source: Qt.resolvedUrl("../home/MyHomePage.qml")
        onMade: screen => root.StackView.view.replace(null, screen)
    }

    PinScreen {
        id: pinScreen
        onUnlocked: root.openHome()
    }
    TextController {
        id: pinController
    }
    TextController {
        id: pinRetryController
    }

    Image {
        anchors.fill: parent
        source: "image://bundled/bar.jpg"
        // Decoded at the size it is drawn (the provider is asked in device pixels), off the UI
        // thread: the panel's first frame does not wait for a faint picture.
        sourceSize.width: width
        asynchronous: true
        // Not kept once this screen goes: after unlock it would hold 0.7 MB for nothing.
        cache: false
        fillMode: Image.PreserveAspectCrop
        opacity: 0.15
        Accessible.ignored: true
    }

    // Nothing but the picture until the settings have loaded.
    Loader {
        id: panel
        anchors.fill: parent
        active: pinScreen.ready
        focus: true
        sourceComponent: pinScreen.registering ? registration : unlock
    }

    // The panels see this screen's ids through their context: a Loader of Qt 6.4 cannot make a
    // component bound to this file (pragma ComponentBehavior: Bound), which qmllint would need.
    // qmllint disable unqualified
    Component {
        id: registration
        PinRegWidget {
            id: registrationPanel
            pin: pinController
            pinRetry: pinRetryController
            onGo: {
                if (registrationPanel.form.validate())
                    pinScreen.registerPin(pinController.text, pinRetryController.text)
            }
        }
    }

    Component {
        id: unlock
        PinLoginWidget {
            pin: pinController
            showBio: pinScreen.bioEnabled
            onGo: pinScreen.login(pinController.text)
            onBio: pinScreen.readBio()
        }
    }
    // qmllint enable unqualified
}
