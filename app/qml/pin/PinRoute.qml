import QtQuick
import QtQuick.Controls.Material
import App

// The gate: registration on a new machine, else unlock by password or fingerprint. Success
// makes the password current and replaces every screen by the home screen.
Item {
    id: root
    objectName: "pinRoute"

    // Follows the stored settings: which panel, and whether the fingerprint is offered.
    readonly property var token: settings.ready ? settings.encodePass : undefined

    function onPressedRegPin() {
        if (!panel.item.form.validate())
            return
        if (pinController.text !== pinRetryController.text) {
            Notify.alert(qsTr("Password mismatch!"))
            return
        }
        const pin = pinController.text
        settings.setEncodePass(crypto.setupPasswordPin(pin))
        PasswordSingleton.password = pin
        bio.write(pin)
        openHome()
    }

    function onPressedLoginPin() {
        login(pinController.text)
    }

    function onPressedBio() {
        bio.read()
    }

    function login(pin: string) {
        if (!crypto.decryptPasswordPin(pin, root.token === undefined ? "" : root.token)) {
            Notify.alert(qsTr("Password incorrect!"))
            return
        }
        Notify.message(qsTr("Unlocked successfully!"))
        PasswordSingleton.password = pin
        openHome()
    }

    // By its URL: a component declared here would die with this screen, and with it the
    // context that the home screen's own lists and dialogs are created in.
    function openHome() {
        // A fingerprint read still waiting belongs to this screen: its prompt goes now, not
        // when the screen is destroyed after the transition. A registration's write runs on.
        bio.cancelRead()
        root.StackView.view.replace(null, Qt.resolvedUrl("../home/MyHomePage.qml"))
    }

    Crypto {
        id: crypto
    }
    Bio {
        id: bio
        name: "tarnel-auth-default"
        onReadFinished: pin => root.login(pin)
    }
    MyLocalStorage {
        id: settings
    }
    TextController {
        id: pinController
    }
    TextController {
        id: pinRetryController
    }

    Image {
        anchors.fill: parent
        source: "qrc:/App/images/bar.jpg"
        // Decoded at the size it is drawn, not at the file's.
        sourceSize.width: width * Screen.devicePixelRatio
        fillMode: Image.PreserveAspectCrop
        opacity: 0.15
        Accessible.ignored: true
    }

    // Nothing but the picture until the settings have loaded.
    Loader {
        id: panel
        anchors.fill: parent
        active: settings.ready
        sourceComponent: root.token === undefined ? registration : unlock
    }

    Component {
        id: registration
        PinRegWidget {
            pin: pinController
            pinRetry: pinRetryController
            onGo: root.onPressedRegPin()
        }
    }

    Component {
        id: unlock
        PinLoginWidget {
            pin: pinController
            showBio: settings.enableBio
            onGo: root.onPressedLoginPin()
            onBio: root.onPressedBio()
        }
    }

    Component.onCompleted: bio.init()
}
