import QtQuick
import QtTest
import App
import TestSupport

// The PIN screen's view-model on its own, without the panels that call it.
TestCase {
    id: testCase
    name: "PinScreen"
    when: windowShown

    Component {
        id: screenComponent
        PinScreen {}
    }
    MyLocalStorage {
        id: settings
    }
    Crypto {
        id: crypto
    }
    SignalSpy {
        id: unlocked
        signalName: "unlocked"
    }
    SignalSpy {
        id: settingsChanged
        signalName: "settingsChanged"
    }

    property int noticesBefore: 0

    function init() {
        tryVerify(() => settings.ready)
        settings.clearAll()
        PasswordSingleton.password = ""
        noticesBefore = TestHost.notices.length
    }

    function cleanup() {
        if (TestHost.verificationWaiting())
            TestHost.answerVerification("failed")
    }

    function makeScreen() {
        const screen = createTemporaryObject(screenComponent, testCase)
        unlocked.target = screen
        unlocked.clear()
        settingsChanged.target = screen
        settingsChanged.clear()
        return screen
    }

    // Which panel, and whether it offers the fingerprint, follows every change of the settings.
    function test_panelFollowsTheSettings() {
        const screen = makeScreen()
        verify(screen.ready)
        verify(screen.registering)
        verify(!screen.bioEnabled)
        settings.setEncodePass(crypto.setupPasswordPin("1234"))
        verify(settingsChanged.count > 0)
        verify(!screen.registering)
        settings.setEnableBio()
        verify(screen.bioEnabled)
        settings.clearAll()
        verify(screen.registering)
        verify(!screen.bioEnabled)
    }

    function test_unlocksOnlyOnSuccess_data() {
        return [
            { tag: "mismatch", registered: false, run: s => s.registerPin("1234", "123"),
              notices: ["alert: Password mismatch!"], password: "" },
            { tag: "registration", registered: false, run: s => s.registerPin("2468", "2468"),
              notices: [], password: "2468" },
            { tag: "wrong PIN", registered: true, run: s => s.login("4321"),
              notices: ["alert: Password incorrect!"], password: "" },
            { tag: "right PIN", registered: true, run: s => s.login("1234"),
              notices: ["Unlocked successfully!"], password: "1234" },
        ]
    }

    function test_unlocksOnlyOnSuccess(data) {
        if (data.registered)
            settings.setEncodePass(crypto.setupPasswordPin("1234"))
        const token = settings.encodePass
        const screen = makeScreen()
        data.run(screen)
        compare(TestHost.notices.slice(noticesBefore), data.notices)
        compare(PasswordSingleton.password, data.password)
        compare(unlocked.count, data.password === "" ? 0 : 1)
        if (data.tag === "registration")
            verify(crypto.decryptPasswordPin("2468", settings.encodePass))
        else
            compare(settings.encodePass, token)
    }
}
