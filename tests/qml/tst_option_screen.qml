import QtQuick
import QtTest
import App
import TestSupport

// The options screen's view-model on its own, without the page that calls it.
TestCase {
    id: testCase
    name: "OptionScreen"
    when: windowShown

    Component {
        id: homeComponent
        HomeScreen {}
    }
    Component {
        id: optionComponent
        OptionScreen {}
    }
    MyLocalStorage {
        id: settings
    }
    Crypto {
        id: crypto
    }

    // One call does all of "Delete": the PIN screen then registers anew, and only the backup
    // file is left.
    function test_removeAllDataLeavesOnlyTheBackup() {
        tryVerify(() => settings.ready)
        settings.setEncodePass(crypto.setupPasswordPin("1234"))
        settings.setEnableBio()
        PasswordSingleton.password = "1234"
        const home = createTemporaryObject(homeComponent, testCase)
        verify(home.add("JBSWY3DPEHPK3PXP", "GitHub", "me"))
        tryVerify(() => home.model.rowCount() === 1)
        home.copy(0)
        compare(TestHost.clipboard().length, 6)
        const option = createTemporaryObject(optionComponent, testCase)
        option.backupExport("")
        const backup = TestHost.backupFile()
        verify(backup !== "")
        const before = TestHost.notices.length

        option.removeAllData()
        compare(TestHost.notices.slice(before), ["Removal successful"])
        compare(settings.encodePass, undefined)
        verify(!settings.enableBio)
        compare(PasswordSingleton.password, "")
        compare(TestHost.clipboard(), "")
        compare(home.model.rowCount(), 0)
        compare(TestHost.accountFiles(), [])
        tryVerify(() => TestHost.settingsFile() === "{}")
        compare(TestHost.backupFile(), backup)
    }
}
