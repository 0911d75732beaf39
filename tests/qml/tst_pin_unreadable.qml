import QtQuick
import QtQuick.Controls
import QtTest
import App
import TestSupport

// A settings file that is not a JSON object: registration, and registering replaces it.
TestCase {
    id: testCase
    name: "PinUnreadableSettings"
    when: windowShown
    visible: true
    width: 340
    height: 500

    Component {
        id: stackComponent
        StackView {
            width: 340
            height: 500
            initialItem: PinRoute {}
        }
    }

    function test_unreadableSettingsShowRegistration() {
        TestHost.writeSettingsFile('{"encodePass": "torn')
        const stack = createTemporaryObject(stackComponent, testCase)
        tryVerify(() => {
            const retry = findChild(stack.currentItem, "retryInput")
            return retry !== null && retry.visible
        })
        compare(TestHost.settingsFile(), '{"encodePass": "torn')

        for (const name of ["pinInput", "retryInput"]) {
            findChild(stack.currentItem, name).field.forceActiveFocus()
            keyClick("7")
        }
        mouseClick(findChild(stack.currentItem, "goButton"))
        tryVerify(() => stack.currentItem.objectName === "homePage")
        tryVerify(() => TestHost.settingsFile().startsWith('{"encodePass":"'))
    }
}
