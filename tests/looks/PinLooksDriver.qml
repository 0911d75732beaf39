import QtQuick
import App
import TestSupport
import Looks

// The PIN screen in the real root: registration, unlock without and with the fingerprint
// button, then the home screen under the notice of a successful unlock.
MyApp {
    id: app

    property int stage: 0
    readonly property var stages: [
        { name: "pin-register", enter: () => {} },
        { name: "pin-unlock", enter: () => {
            settings.setEncodePass(crypto.setupPasswordPin("1234"))
        } },
        { name: "pin-unlock-fingerprint", enter: () => settings.setEnableBio() },
        { name: "pin-unlocked", enter: () => app.stack.currentItem.pinScreen.login("1234") },
    ]

    MyLocalStorage {
        id: settings
    }
    Crypto {
        id: crypto
    }

    Component.onCompleted: pace.start()

    Timer {
        id: pace
        interval: 700
        repeat: true
        onTriggered: {
            if (!Looks.shoot(app, app.stages[app.stage].name, undefined)) {
                Qt.exit(1)
                return
            }
            app.stage += 1
            if (app.stage === app.stages.length) {
                stop()
                Qt.exit(0)
                return
            }
            app.stages[app.stage].enter()
        }
    }
}
