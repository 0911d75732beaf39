pragma Singleton
import QtQuick
import App

// The icon fonts the program ships, and the glyphs it draws from them.
QtObject {
    id: root

    readonly property FontLoader materialIcons: FontLoader {
        source: "qrc:/App/fonts/material-icons.ttf"
    }
    readonly property string family: materialIcons.name
    readonly property string key: "\ue73c"
    readonly property string fingerprint: "\ue90d"
    readonly property string search: "\ue8b6"
    readonly property string settings: "\ue8b8"
    readonly property string add: "\ue145"
    readonly property string edit: "\ue3c9"
    readonly property string qrCode: "\uef6b"
    readonly property string screenshotMonitor: "\uec08"
    readonly property string image: "\ue3f4"
    readonly property string contentPaste: "\ue14f"
    readonly property string moveToInbox: "\ue168"
    readonly property string cancel: "\ue5c9"
    readonly property string bin: "\ue872"
    readonly property string accountBox: "\ue851"
    readonly property string lock: "\ue897"
    readonly property string link: "\ue157"
    readonly property string keyboard: "\ue312"
    readonly property string folder: "\ue2c7"
    readonly property string arrowBack: "\ue5c4"

    // The font family of an issuer icon chosen by UI.selectIcons. The issuer fonts open when
    // the first card asks: the PIN screen draws without them.
    function familyOf(font: string): string {
        if (font === "brands")
            return IssuerFonts.family(":/App/fonts/fa-brands.ttf")
        if (font === "community")
            return IssuerFonts.family(":/App/fonts/materialdesignicons.ttf")
        return materialIcons.name
    }
}
