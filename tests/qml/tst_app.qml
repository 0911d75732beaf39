import QtQuick
import QtQuick.Controls.Material
import QtTest
import App
import TestSupport

TestCase {
    id: testCase
    name: "App"
    when: windowShown

    Component {
        id: appComponent
        MyApp {}
    }

    function cleanup() {
        TestHost.dark = false
    }

    // The context starts locked, so the root opens on the PIN screen with no password held.
    function test_startsLockedWithItsTitle() {
        const app = createTemporaryObject(appComponent, testCase)
        compare(PasswordSingleton.password, "")
        compare(app.stack.currentItem.objectName, "pinRoute")
        compare(app.title, "Tarnel Auth")
        compare(Qt.locale().name, "en_US")
        verify(app.stack.currentItem !== null)
    }

    function test_followsTheSystemAppearance() {
        const app = createTemporaryObject(appComponent, testCase)
        verify(Qt.colorEqual(app.color, "#d1d1d1"))
        compare(app.Material.theme, Material.Light)
        TestHost.dark = true
        compare(app.Material.theme, Material.Dark)
        tryVerify(() => Qt.colorEqual(app.color, "#323232"))
        TestHost.dark = false
        tryVerify(() => Qt.colorEqual(app.color, "#d1d1d1"))
    }

    function test_themes() {
        const light = UI.lightTheme()
        const dark = UI.darkTheme()
        verify(!light.dark)
        verify(dark.dark)
        verify(Qt.colorEqual(dark.background, "#323232"))
        verify(Qt.colorEqual(light.surface, "#ffffff"))
        compare(light.iconSize, 20)
        compare(dark.titleFontSize, 18)
        compare(dark.bodyFontSize, 10)
    }

    // The desktop locks: an unlocked program shows the PIN screen at once; a locked one stays.
    function test_locksWhenTheSessionLocks() {
        const app = createTemporaryObject(appComponent, testCase)
        const pin = app.stack.currentItem
        TestHost.lockSession()
        compare(app.stack.currentItem, pin)

        PasswordSingleton.password = "1234"
        pin.openHome()
        tryVerify(() => app.stack.currentItem.objectName === "homePage" && !app.stack.busy)
        TestHost.lockSession()
        compare(PasswordSingleton.password, "")
        tryVerify(() => app.stack.currentItem.objectName === "pinRoute" && !app.stack.busy)
        compare(app.stack.depth, 1)
    }
}
