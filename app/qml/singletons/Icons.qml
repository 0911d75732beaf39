pragma Singleton
import QtQuick

// The icon fonts the program ships, and the glyphs it draws from them.
QtObject {
    readonly property FontLoader materialIcons: FontLoader {
        source: "qrc:/App/fonts/material-icons.woff2"
    }
    readonly property FontLoader brands: FontLoader {
        source: "qrc:/App/fonts/fa-brands.woff2"
    }
    readonly property FontLoader community: FontLoader {
        source: "qrc:/App/fonts/materialdesignicons.woff2"
    }
    readonly property string family: materialIcons.name

    readonly property string key: "\ue73c"
    readonly property string fingerprint: "\ue90d"
    readonly property string search: "\ue8b6"
    readonly property string settings: "\ue8b8"
    readonly property string add: "\ue145"
    readonly property string edit: "\ue3c9"
    readonly property string qrCode: "\uef6b"
    readonly property string cancel: "\ue5c9"
    readonly property string bin: "\ue872"
    readonly property string accountBox: "\ue851"
    readonly property string lock: "\ue897"
    readonly property string link: "\ue157"
    readonly property string keyboard: "\ue312"
    readonly property string folder: "\ue2c7"
    readonly property string arrowBack: "\ue5c4"

    // The font family of an issuer icon chosen by HomeScreen.selectIcons.
    function familyOf(font: string): string {
        return font === "brands" ? brands.name : font === "community" ? community.name : materialIcons.name
    }
}
