import QtQuick
import QtQuick.Controls.Basic

// Why a start did not run, for a start from a desktop's menu where nobody reads stderr: the
// sentence beside a warning sign, and OK, which closes it.
Window {
    id: refusal

    required property string sentence
    required property string okText

    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    color: "#efefef"
    width: Math.min(Math.max(content.implicitWidth, 280), 500) + 24
    height: content.implicitHeight + 24
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height

    Column {
        id: content

        x: 12
        y: 12
        spacing: 12
        // What a screen reader says when the dialog takes the focus.
        Accessible.role: Accessible.Dialog
        Accessible.name: refusal.title
        Accessible.description: refusal.sentence

        Row {
            spacing: 16

            Canvas {
                width: 32
                height: 32
                renderTarget: Canvas.Image
                Accessible.ignored: true
                onPaint: {
                    const context = getContext("2d");
                    context.reset();
                    context.beginPath();
                    context.moveTo(16, 2);
                    context.lineTo(31, 29);
                    context.lineTo(1, 29);
                    context.closePath();
                    context.fillStyle = "#f6d32d";
                    context.strokeStyle = "#000000";
                    context.lineWidth = 1.5;
                    context.fill();
                    context.stroke();
                    context.fillStyle = "#000000";
                    context.fillRect(14.5, 10, 3, 11);
                    context.fillRect(14.5, 23, 3, 3);
                }
            }

            Text {
                id: sentenceText

                width: Math.min(implicitWidth, 440)
                text: refusal.sentence
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: "#000000"
            }
        }

        Button {
            id: ok

            x: content.width - width
            text: refusal.okText
            focus: true
            onClicked: refusal.close()
            Accessible.onPressAction: refusal.close()

            // The size and frame of the desktop's own dialog buttons.
            background: Rectangle {
                implicitWidth: 80
                implicitHeight: 26
                radius: 2
                color: ok.down ? "#d6d6d6" : "#f6f6f6"
                border.color: ok.activeFocus ? "#308cc6" : "#a6a6a6"
            }
            Keys.onReturnPressed: refusal.close()
            Keys.onEnterPressed: refusal.close()
            Keys.onEscapePressed: refusal.close()
        }
    }
}
