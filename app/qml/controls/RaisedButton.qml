import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// The style's raised text button, its shadow drawn by RaisedSurface.
Button {
    id: control

    font.capitalization: Font.MixedCase
    Accessible.name: text
    Accessible.onPressAction: clicked()

    background: RaisedSurface {
        implicitWidth: 64
        implicitHeight: control.Material.buttonHeight
        color: control.Material.buttonColor

        Ripple {
            clipRadius: 2
            width: parent.width
            height: parent.height
            pressed: control.pressed
            anchor: control
            active: enabled && (control.down || control.visualFocus || control.hovered)
            color: control.Material.rippleColor
        }
    }
}
