'''A fingerprint service with one reader, for tests on a private session bus.

Properties steer it: the manager's HasDevice, the reader's Enrolled fingers and Scenario, the
status VerifyStart reports ("verify-match", "verify-no-match", or "none" to wait for ever), and
ClaimError, the error Claim answers with (none when empty).
'''

import dbus

SYSTEM_BUS = False
BUS_NAME = 'net.reactivated.Fprint'
MAIN_OBJ = '/net/reactivated/Fprint/Manager'
MAIN_IFACE = 'net.reactivated.Fprint.Manager'
DEVICE_OBJ = '/net/reactivated/Fprint/Device/0'
DEVICE_IFACE = 'net.reactivated.Fprint.Device'


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, dbus.Dictionary({'HasDevice': True}, signature='sv'))
    mock.AddMethods(MAIN_IFACE, [
        ('GetDefaultDevice', '', 'o',
         f'if not self.props["{MAIN_IFACE}"]["HasDevice"]:\n'
         '    raise dbus.exceptions.DBusException("No devices available",'
         ' name="net.reactivated.Fprint.Error.NoSuchDevice")\n'
         f'ret = dbus.ObjectPath("{DEVICE_OBJ}")'),
    ])
    mock.AddObject(DEVICE_OBJ, DEVICE_IFACE, {
        'Enrolled': dbus.Array(['right-index-finger'], signature='s'),
        'Scenario': 'verify-match',
        'ClaimError': '',
    }, [
        ('Claim', 's', '',
         f'error = self.props["{DEVICE_IFACE}"]["ClaimError"]\n'
         'if error:\n'
         '    raise dbus.exceptions.DBusException("Cannot claim", name=error)'),
        ('Release', '', '', ''),
        ('VerifyStop', '', '', ''),
        ('ListEnrolledFingers', 's', 'as',
         f'fingers = self.props["{DEVICE_IFACE}"]["Enrolled"]\n'
         'if not fingers:\n'
         '    raise dbus.exceptions.DBusException("No prints",'
         ' name="net.reactivated.Fprint.Error.NoEnrolledPrints")\n'
         'ret = fingers'),
        ('VerifyStart', 's', '',
         f'scenario = self.props["{DEVICE_IFACE}"]["Scenario"]\n'
         'if scenario != "none":\n'
         '    self.EmitSignal("' + DEVICE_IFACE + '", "VerifyStatus", "sb", [scenario, True])'),
    ])
