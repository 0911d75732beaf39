import QtQuick
import QtQuick.Controls
import QtTest
import App
import TestSupport

// Where the keys go in the whole program: after each way of locking, the PIN field has them; on
// the options screen, whatever Tab reaches is in view.
TestCase {
    id: testCase
    name: "Keyboard"
    when: windowShown

    Component {
        id: appComponent
        MyApp {}
    }

    MyLocalStorage {
        id: settings
    }
    Crypto {
        id: crypto
    }
    // Empties the account folder between tests.
    OptionScreen {
        id: cleaner
    }

    property MyApp app: null

    function init() {
        tryVerify(() => settings.ready)
        settings.clearAll()
        cleaner.dataDelete()
        settings.setEncodePass(crypto.setupPasswordPin("1234"))
        PasswordSingleton.password = ""
        app = createTemporaryObject(appComponent, testCase)
        app.requestActivate()
        tryVerify(() => app.active)
    }

    function screen() {
        return app.stack.currentItem
    }

    function settled(name) {
        return screen() !== null && screen().objectName === name && !app.stack.busy
    }

    // The PIN screen's first field, once it is drawn.
    function pinField() {
        let field = null
        tryVerify(() => {
            field = findChild(screen(), "pinInput")
            return settled("pinRoute") && field !== null && field.visible
        })
        return field.field
    }

    function typeText(text) {
        for (const c of text)
            keyClick(c)
    }

    function unlockByKeyboard() {
        tryVerify(() => pinField().activeFocus)
        typeText("1234")
        keyClick(Qt.Key_Return)
        tryVerify(() => settled("homePage"))
        compare(PasswordSingleton.password, "1234")
    }

    function openOptions() {
        mouseClick(findChild(screen(), "optionsButton"))
        tryVerify(() => settled("optionRoute"))
        return screen()
    }

    // Scrolls the page to the button, then clicks it: the pointer gives it the keyboard.
    function press(name) {
        const item = findChild(screen(), name)
        verify(item !== null, name)
        const page = screen().page
        const y = item.mapToItem(page.contentItem, 0, 0).y
        page.contentY = Math.max(0, Math.min(y - 40, page.contentHeight - page.height))
        mouseClick(item)
    }

    function inside(item, ancestor) {
        for (let up = item; up !== null; up = up.parent) {
            if (up === ancestor)
                return true
        }
        return false
    }

    function test_thePinFieldHasTheKeysAfterLocking_data() {
        return [
            { tag: "Logout", registers: false, lock: () => press("logout") },
            {
                tag: "Delete", registers: true, lock: () => {
                    press("delete")
                    tryVerify(() => DialogYesNo.shown !== null && DialogYesNo.shown.opened)
                    mouseClick(findChild(DialogYesNo.shown.footer, "delete"))
                }
            },
            { tag: "desktop lock on the options screen", registers: false, lock: () => TestHost.lockSession() },
            { tag: "desktop lock on the home screen", home: true, registers: false,
              lock: () => TestHost.lockSession() },
        ]
    }

    function test_thePinFieldHasTheKeysAfterLocking(data) {
        unlockByKeyboard()
        if (!data.home)
            openOptions()
        data.lock()
        const field = pinField()
        tryVerify(() => field.activeFocus)
        compare(app.activeFocusItem, field)
        if (data.registers) {
            // A new PIN by keyboard alone: typed, Tab, typed again, Return.
            typeText("2580")
            keyClick(Qt.Key_Tab)
            typeText("2580")
            keyClick(Qt.Key_Return)
            tryVerify(() => settled("homePage"))
            compare(PasswordSingleton.password, "2580")
        } else {
            typeText("1234")
            keyClick(Qt.Key_Return)
            tryVerify(() => settled("homePage"))
            compare(PasswordSingleton.password, "1234")
        }
    }

    // The home screen is made behind the PIN panel over a few frames: a lock meanwhile drops it,
    // and it never comes into view.
    function test_aLockWhileTheHomeScreenIsMadeLeavesThePinPanel() {
        tryVerify(() => pinField().activeFocus)
        typeText("1234")
        keyClick(Qt.Key_Return)
        compare(PasswordSingleton.password, "1234")
        verify(settled("pinRoute"), "the home screen showed at once")
        TestHost.lockSession()
        compare(PasswordSingleton.password, "")
        wait(500)
        verify(settled("pinRoute"))
        verify(findChild(app.stack, "homePage") === null)
        const field = pinField()
        tryVerify(() => field.activeFocus)
        typeText("1234")
        keyClick(Qt.Key_Return)
        tryVerify(() => settled("homePage"))
    }

    // Every stop of Tab down the page and back up is wholly on view.
    function test_tabOnTheOptionsScreenKeepsTheFocusInView() {
        unlockByKeyboard()
        const options = openOptions()
        const page = options.page
        verify(page.contentHeight > page.height * 2, "the page scrolls")
        findChild(options, "localPassword").field.forceActiveFocus()
        const reached = []
        for (const backwards of [false, true]) {
            for (let i = 0; i < 30; ++i) {
                keyClick(Qt.Key_Tab, backwards ? Qt.ShiftModifier : Qt.NoModifier)
                const item = app.activeFocusItem
                if (!inside(item, page.contentItem))
                    continue // the title bar's back arrow
                reached.push(item)
                tryVerify(() => {
                    const top = item.mapToItem(page, 0, 0).y
                    return top >= 0 && top + item.height <= page.height
                }, 1000, `${item.parent.objectName || item.objectName || item} is in view after Tab`)
            }
        }
        // The walk went past the fold both ways: the cloud fields and Delete were reached.
        verify(reached.some(item => item.mapToItem(page.contentItem, 0, 0).y > page.height))
    }
}
