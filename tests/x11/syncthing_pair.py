#!/usr/bin/env python3
"""Two syncthing instances on 127.0.0.1 that keep two notes folders in step,
for the sync tests: no discovery, relays, NAT or reporting; a short rescan
and the file-system watcher on.

  syncthing_pair.py setup DIR_A NOTES_A DIR_B NOTES_B
      makes a configuration in each DIR (syncthing --home) sharing the two
      notes folders as one folder, on free ports
  syncthing_pair.py idle DIR_A DIR_B
      exits 0 when both instances are up, connected, idle and in sync
"""

import json
import socket
import subprocess
import sys
import urllib.request
import xml.etree.ElementTree as ET

FOLDER = "dayglass-notes"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def generate(home):
    out = subprocess.run(["syncthing", "generate", "--home=" + home, "--no-default-folder"],
                         check=True, capture_output=True, text=True)
    for line in (out.stdout + out.stderr).splitlines():
        if "Device ID:" in line:
            return line.split("Device ID:")[1].strip()
    raise SystemExit("syncthing generate printed no device id")


def set_option(options, name, value):
    node = options.find(name)
    if node is None:
        node = ET.SubElement(options, name)
    node.text = str(value)


def configure(home, notes, own_id, own_port, gui_port, other_id, other_port):
    path = home + "/config.xml"
    tree = ET.parse(path)
    root = tree.getroot()
    options = root.find("options")
    for name, value in [("listenAddress", "tcp://127.0.0.1:%d" % own_port),
                        ("globalAnnounceEnabled", "false"), ("localAnnounceEnabled", "false"),
                        ("relaysEnabled", "false"), ("natEnabled", "false"), ("urAccepted", "-1"),
                        ("startBrowser", "false"), ("autoUpgradeIntervalH", "0"),
                        ("crashReportingEnabled", "false"), ("reconnectionIntervalS", "1")]:
        set_option(options, name, value)
    root.find("gui").find("address").text = "127.0.0.1:%d" % gui_port
    device = ET.SubElement(root, "device", id=other_id, name="other", compression="metadata",
                           introducer="false")
    ET.SubElement(device, "address").text = "tcp://127.0.0.1:%d" % other_port
    folder = ET.SubElement(root, "folder", id=FOLDER, label="Dayglass", path=notes, type="sendreceive",
                           rescanIntervalS="5", fsWatcherEnabled="true", fsWatcherDelayS="1")
    ET.SubElement(folder, "filesystemType").text = "basic"
    # Syncthing's own default, which a folder without the element lacks: it
    # keeps the last ten conflict copies of a file and purges older ones.
    ET.SubElement(folder, "maxConflicts").text = "10"
    ET.SubElement(folder, "device", id=own_id)
    ET.SubElement(folder, "device", id=other_id)
    tree.write(path)
    with open(home + "/pair.json", "w") as f:
        json.dump({"gui": gui_port, "key": root.find("gui").find("apikey").text, "other": other_id}, f)


def setup(dir_a, notes_a, dir_b, notes_b):
    id_a, id_b = generate(dir_a), generate(dir_b)
    port_a, port_b = free_port(), free_port()
    configure(dir_a, notes_a, id_a, port_a, free_port(), id_b, port_b)
    configure(dir_b, notes_b, id_b, port_b, free_port(), id_a, port_a)


def rest(home, query):
    with open(home + "/pair.json") as f:
        pair = json.load(f)
    request = urllib.request.Request("http://127.0.0.1:%d/rest/%s" % (pair["gui"], query),
                                     headers={"X-API-Key": pair["key"]})
    with urllib.request.urlopen(request, timeout=5) as reply:
        return json.load(reply), pair


def in_step(home):
    status, pair = rest(home, "db/status?folder=" + FOLDER)
    completion, _ = rest(home, "db/completion?folder=%s&device=%s" % (FOLDER, pair["other"]))
    connections, _ = rest(home, "system/connections")
    connected = connections["connections"].get(pair["other"], {}).get("connected", False)
    return (connected and status["state"] == "idle" and status["needTotalItems"] == 0
            and completion["completion"] == 100 and completion["needItems"] == 0)


def idle(dir_a, dir_b):
    try:
        return 0 if in_step(dir_a) and in_step(dir_b) else 1
    except (OSError, ValueError, KeyError):
        return 1


if __name__ == "__main__":
    if sys.argv[1:2] == ["setup"] and len(sys.argv) == 6:
        setup(*sys.argv[2:])
    elif sys.argv[1:2] == ["idle"] and len(sys.argv) == 4:
        sys.exit(idle(*sys.argv[2:]))
    else:
        sys.exit(__doc__)
