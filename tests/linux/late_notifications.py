'''A notification server that answers Notify late: an overlay on
python3-dbusmock's notification_daemon template, for a mock already running
it. Load it with the mock's AddTemplate(PATH, {"NotifyDelayMs": ms}).

Like a busy desktop, it shows each notification when the call comes and
sends the id only after the delay; it keeps answering everything else
meanwhile. OpenNotifications() lists the ids shown and not closed yet.
'''

import dbus
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.Notifications'
MAIN_OBJ = '/org/freedesktop/Notifications'
MAIN_IFACE = 'org.freedesktop.Notifications'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.notify_delay_ms = int(parameters.get('NotifyDelayMs', 0))
    mock.open_ids = set()
    mock.AddMethod(MAIN_IFACE, 'OpenNotifications', '', 'au', 'ret = sorted(self.open_ids)')


@dbus.service.method(MAIN_IFACE, in_signature='susssasa{sv}i', out_signature='u',
                     async_callbacks=('reply', 'error'))
def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout,  # pylint: disable=unused-argument
           reply, error):
    if replaces_id and replaces_id in self.open_ids:
        nid = replaces_id
    else:
        nid = self.next_id
        self.next_id += 1
    self.open_ids.add(nid)

    def answer():
        reply(dbus.UInt32(nid))
        return False

    GLib.timeout_add(self.notify_delay_ms, answer)


@dbus.service.method(MAIN_IFACE, in_signature='u', out_signature='')
def CloseNotification(self, nid):
    if nid in self.open_ids:
        self.open_ids.discard(nid)
        self.EmitSignal(MAIN_IFACE, 'NotificationClosed', 'uu', [nid, 3])
