import QtQuick
import QtTest
import App
import TestSupport

TestCase {
    name: "Codes"

    Crypto { id: crypto }

    function test_getCodeFollowsTheServicesClock_data() {
        return [
            { tag: "59 s", seconds: 59, code: "287082" },
            { tag: "leading zeros", seconds: 1234567890, code: "005924" },
        ]
    }

    function test_getCodeFollowsTheServicesClock(data) {
        TestHost.clockMicros = data.seconds * 1000000
        compare(UI.getCode("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"), data.code)
        compare(UI.getCode("GEZD GNBV"), "000000")
    }

    function test_envelopeUsesTheCurrentPassword() {
        compare(PasswordSingleton.password, "")
        PasswordSingleton.password = "1234"
        const envelope = crypto.encrypt("hello", "")
        compare(envelope, crypto.encrypt("hello", "1234"))
        compare(crypto.decrypt(envelope, "", true), "hello")
        compare(TestHost.notices, ["Decryption was successful"])
        verify(crypto.decryptPasswordPin("1234", crypto.setupPasswordPin("1234")))
        PasswordSingleton.password = ""
    }
}
