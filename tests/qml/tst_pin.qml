import QtQuick
import QtQuick.Controls
import QtTest
import App
import TestSupport

TestCase {
    id: testCase
    name: "Pin"
    when: windowShown
    visible: true
    width: 340
    height: 500

    // Made from a component, as the application does, so that the stack destroys it when the
    // home screen replaces it.
    Component {
        id: pinComponent
        PinRoute {}
    }
    Component {
        id: stackComponent
        StackView {
            width: 340
            height: 500
            initialItem: pinComponent
        }
    }

    MyLocalStorage {
        id: settings
    }
    Crypto {
        id: crypto
    }

    property StackView stack: null
    property int noticesBefore: 0

    function init() {
        settings.clearAll()
        PasswordSingleton.password = ""
        noticesBefore = TestHost.notices.length
    }

    function cleanup() {
        if (TestHost.verificationWaiting())
            TestHost.answerVerification("failed")
    }

    function newNotices() {
        return TestHost.notices.slice(noticesBefore)
    }

    function openPin() {
        stack = createTemporaryObject(stackComponent, testCase)
        tryVerify(() => {
            const go = findChild(stack.currentItem, "goButton")
            return settings.ready && go !== null && go.visible
        })
        return stack.currentItem
    }

    function input(name) {
        return findChild(stack.currentItem, name)
    }

    function type(name, text) {
        input(name).field.forceActiveFocus()
        for (const c of text)
            keyClick(c)
    }

    function press(name) {
        mouseClick(findChild(stack.currentItem, name))
    }

    function registered(pin) {
        settings.setEncodePass(crypto.setupPasswordPin(pin))
    }

    function test_registrationValidatesEachEmptyFieldAlone_data() {
        return [
            { tag: "password empty", pin: "", retry: "1234" },
            { tag: "retry empty", pin: "1234", retry: "" },
            { tag: "both empty", pin: "", retry: "" },
            { tag: "spaces are text", pin: " ", retry: "" },
        ]
    }

    function test_registrationValidatesEachEmptyFieldAlone(data) {
        openPin()
        type("pinInput", data.pin)
        type("retryInput", data.retry)
        press("goButton")
        compare(input("pinInput").errorText, data.pin === "" ? "Please enter some text" : "")
        compare(input("retryInput").errorText, data.retry === "" ? "Please enter some text" : "")
        compare(newNotices(), [])
        compare(settings.encodePass, undefined)
        compare(stack.currentItem.objectName, "pinRoute")
    }

    function test_mismatchStoresNothing() {
        openPin()
        type("pinInput", "1234")
        type("retryInput", "123")
        press("goButton")
        compare(newNotices(), ["alert: Password mismatch!"])
        compare(settings.encodePass, undefined)
        compare(PasswordSingleton.password, "")
        compare(input("pinInput").controller.text, "1234")
        compare(input("retryInput").controller.text, "123")
    }

    function test_registrationOpensHomeAndTheNextStartAsksToUnlock() {
        openPin()
        type("pinInput", "2468")
        type("retryInput", "2468")
        keyClick(Qt.Key_Return)
        tryVerify(() => stack.currentItem.objectName === "homePage")
        compare(PasswordSingleton.password, "2468")
        compare(newNotices(), [])
        verify(crypto.decryptPasswordPin("2468", settings.encodePass))
        tryVerify(() => TestHost.settingsFile().startsWith('{"encodePass":"'))
        // The biometric copy was confirmed on the fake reader.
        compare(TestHost.storedPin, "2468")
        compare(TestHost.bioPrompts[TestHost.bioPrompts.length - 1], "Unlock to save data")
        verify(settings.enableBio)

        PasswordSingleton.password = ""
        openPin()
        verify(findChild(stack.currentItem, "retryInput") === null)
        verify(findChild(stack.currentItem, "bioButton").visible)
    }

    function test_unlock_data() {
        return [
            { tag: "right", pin: "1234", home: true },
            { tag: "wrong", pin: "4321", home: false },
            { tag: "a prefix", pin: "123", home: false },
            { tag: "empty", pin: "", home: false },
        ]
    }

    function test_unlock(data) {
        registered("1234")
        openPin()
        type("pinInput", data.pin)
        press("goButton")
        if (data.home) {
            tryVerify(() => stack.currentItem.objectName === "homePage")
            compare(newNotices(), ["Unlocked successfully!"])
            compare(PasswordSingleton.password, "1234")
        } else {
            compare(newNotices(), ["alert: Password incorrect!"])
            compare(stack.currentItem.objectName, "pinRoute")
            compare(input("pinInput").controller.text, data.pin)
            compare(PasswordSingleton.password, "")
        }
    }

    function test_fingerprint_data() {
        return [
            { tag: "confirmed", answer: "confirmed", notices: ["Unlocked successfully!"] },
            { tag: "cancelled", answer: "cancel", notices: ["alert: Password incorrect!"] },
            { tag: "reader failed", answer: "failed", notices: [] },
        ]
    }

    function test_fingerprint(data) {
        registered("1234")
        TestHost.storedPin = "1234"
        settings.setEnableBio()
        openPin()
        TestHost.queueVerification(data.answer)
        press("bioButton")
        compare(TestHost.bioPrompts[TestHost.bioPrompts.length - 1], "Unlock to access data")
        const unlocked = data.answer === "confirmed"
        tryVerify(() => stack.currentItem.objectName === (unlocked ? "homePage" : "pinRoute"))
        compare(newNotices(), data.notices)
        compare(PasswordSingleton.password, unlocked ? "1234" : "")
    }

    function test_noFingerprintButtonWithoutTheFlag() {
        registered("1234")
        openPin()
        verify(!findChild(stack.currentItem, "bioButton").visible)
    }

    function pinRouteGone() {
        return findChild(stack, "pinRoute") === null
    }

    // A read still waiting for a finger belongs to the PIN screen and ends with it, without a
    // word: no prompt over the home screen, no "Password incorrect!".
    function test_waitingReadEndsWithThePinScreen_data() {
        return [
            { tag: "unlocked by typing", typed: true },
            { tag: "screen destroyed", typed: false },
        ]
    }

    function test_waitingReadEndsWithThePinScreen(data) {
        registered("1234")
        TestHost.storedPin = "1234"
        settings.setEnableBio()
        openPin()
        TestHost.queueVerification("wait")
        press("bioButton")
        compare(BiometricPrompt.text, "Unlock to access data")
        verify(TestHost.verificationWaiting())

        if (data.typed) {
            type("pinInput", "1234")
            keyClick(Qt.Key_Return)
            tryVerify(() => stack.currentItem.objectName === "homePage")
            compare(BiometricPrompt.text, "")
            tryVerify(pinRouteGone)
            compare(newNotices(), ["Unlocked successfully!"])
        } else {
            stack.destroy()
            tryVerify(() => stack === null)
            compare(newNotices(), [])
        }
        verify(!TestHost.verificationWaiting())
        verify(!BiometricPrompt.active)
        compare(PasswordSingleton.password, data.typed ? "1234" : "")
    }

    // The write started by registration asks over the home screen and outlives the PIN screen.
    function test_registrationWriteWaitsOverTheHomeScreen() {
        TestHost.storedPin = ""
        openPin()
        TestHost.queueVerification("wait")
        type("pinInput", "2468")
        type("retryInput", "2468")
        keyClick(Qt.Key_Return)
        tryVerify(() => stack.currentItem.objectName === "homePage")
        tryVerify(pinRouteGone)
        compare(BiometricPrompt.text, "Unlock to save data")
        verify(TestHost.verificationWaiting())
        compare(TestHost.storedPin, "")
        verify(!settings.enableBio)

        TestHost.answerVerification("confirmed")
        compare(BiometricPrompt.text, "")
        tryCompare(TestHost, "storedPin", "2468")
        tryVerify(() => settings.enableBio)
        compare(newNotices(), [])
    }
}
