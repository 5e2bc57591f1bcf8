"""Settings files: ``save``, ``load`` and ``diff`` as commands and as
functions, over the simulated module; across processes through the
simulated module's state file (TARVISH_STATE), which it rewrites after every
accepted setting."""

import copy
import datetime
import json

import pytest

import orvex
from orvex import _settings_schema as schema
from support import orvex_command, probe

# Settings away from the power-on ones, on both channels and the module.
CHANGES = [
    "m.offset_range = 7.5",
    "m.x.amplification = 2.5",
    "m.x.amplitude = 2.5",
    "m.x.mode = 2",
    "m.x.set_hpf_tau(20)",
    "m.y.polarity = 1",
    "m.y.offset = -1.25",
    "m.y.set_lpf_beta(24)",
    "m.y.set_flt_beta(2)",
    "m.y.mode = 1",
]

EXPECTED_DIFF = [
    "offset_range: file 7.5 V, module 10 V",
    "x.amplification: file 2.5, module 1",
    "x.amplitude: file 2.5 V, module 1 V",
    "x.mode: file 2 (amplitude control), module 0 (output off)",
    "x.hpf_tau: file 20, module 5",
    "y.polarity: file 1 (negative), module 0 (positive)",
    "y.offset: file -1.25 V, module 0 V",
    "y.mode: file 1 (maximum damping), module 0 (output off)",
    "y.lpf_beta: file 24, module 10",
    "y.flt_beta: file 2, module 10",
]


def _valid() -> dict:
    """A settings file's content with the power-on settings."""
    channel = {"amplification": 1.0, "polarity": 0, "offset": 0.0, "amplitude": 1.0, "mode": 0,
               "lpf_beta": 10, "flt_beta": 10, "hpf_tau": 5}
    return {"format": "orvex-settings", "format_version": 1, "saved_at": "2026-12-12T19:00:00+00:00",
            "slot": 0, "module": {"product_id": "p", "product_number": 1,
                                  "firmware_version": "1-05", "firmware_date": "d"},
            "settings": {"offset_range": 10.0, "x": dict(channel), "y": dict(channel)}}


@pytest.fixture
def saved(tmp_path):
    """A file saved from a module whose settings were changed, in its own
    state file."""
    state = tmp_path / "first.state"
    probe(CHANGES, {"TARVISH_STATE": str(state)})
    file = tmp_path / "bench.json"
    done = orvex_command(["save", str(file)], {"TARVISH_STATE": str(state)})
    assert (done.returncode, done.stdout, done.stderr) == (0, "", "")
    return file


def test_save_writes_every_setting_with_the_identification_slot_and_date(saved):
    content = json.loads(saved.read_text())
    assert (content["format"], content["format_version"], content["slot"]) == ("orvex-settings", 1, 0)
    assert content["module"] == {"product_id": "Orvex two-channel signal module, simulated",
                                 "product_number": 4711, "firmware_version": "1-05",
                                 "firmware_date": "Nov 27 2026"}
    age = datetime.datetime.now(datetime.timezone.utc) - datetime.datetime.fromisoformat(
        content["saved_at"])
    assert datetime.timedelta(0) <= age < datetime.timedelta(minutes=1)
    assert content["settings"] == {
        "offset_range": 7.5,
        "x": {"amplification": 2.5, "polarity": 0, "offset": 0.0, "amplitude": 2.5, "mode": 2,
              "lpf_beta": 10, "flt_beta": 10, "hpf_tau": 20},
        "y": {"amplification": 1.0, "polarity": 1, "offset": -1.25, "amplitude": 1.0, "mode": 1,
              "lpf_beta": 24, "flt_beta": 2, "hpf_tau": 5},
    }


def test_a_saved_file_loaded_on_a_module_at_power_on_makes_it_read_back_equal(saved, tmp_path):
    second = {"TARVISH_STATE": str(tmp_path / "second.state")}
    before = orvex_command(["diff", str(saved)], second)
    assert (before.returncode, before.stdout.splitlines(), before.stderr) == (1, EXPECTED_DIFF, "")
    loaded = orvex_command(["load", str(saved)], second)
    assert (loaded.returncode, loaded.stderr) == (0, "")
    assert loaded.stdout == "loaded 17 settings into slot 0; the module matches the file\n"
    # A third process over the same state: equal, and saved again the same.
    after = orvex_command(["diff", str(saved)], second)
    assert (after.returncode, after.stdout, after.stderr) == (0, "", "")
    again = orvex_command(["save"], second)
    assert json.loads(again.stdout)["settings"] == json.loads(saved.read_text())["settings"]


def test_the_functions_round_trip_within_one_process(module, tmp_path):
    for statement in CHANGES:
        exec(statement, {"m": module})
    file = tmp_path / "saved.json"
    content = orvex.save_settings(module, file)
    assert json.loads(file.read_text()) == content
    module.y.offset = 2.5
    module.x.set_hpf_tau(1)
    assert [str(d) for d in orvex.diff_settings(module, file)] == [
        "x.hpf_tau: file 20, module 1", "y.offset: file -1.25 V, module 2.5 V"]
    assert [d.change() for d in orvex.load_settings(module, content, dry_run=True)] == [
        "x.hpf_tau: 1 -> 20", "y.offset: 2.5 V -> -1.25 V"]
    assert module.y.offset == 2.5
    assert orvex.load_settings(module, file) == []
    assert orvex.diff_settings(module, content) == []


def test_load_turns_both_outputs_off_first_and_sets_the_modes_last(saved, tmp_path):
    trace = tmp_path / "trace"
    variables = {"TARVISH_STATE": str(tmp_path / "second.state"), "TARVISH_TRACE": str(trace)}
    assert orvex_command(["load", str(saved)], variables).returncode == 0
    settings_sent = [line for line in trace.read_text().splitlines()
                     if line.startswith("Tarvish_Send(") and line.endswith(", 1) = 0")]
    codes = [line.split("[")[1].split("]")[0] for line in settings_sent]
    assert codes[:2] == ["21 00", "22 00"]
    assert codes[-2:] == ["21 02", "22 01"]
    assert len(codes) == 2 + 17


def test_values_between_the_modules_steps_and_at_its_ends_match_what_it_holds(module):
    content = _valid()
    content["settings"]["offset_range"] = 0.01
    content["settings"]["x"].update(offset=10, amplification=255.999, amplitude=4.9994)
    content["settings"]["y"].update(offset=-10, amplification=1.3, amplitude=0.0005)
    assert orvex.load_settings(module, content) == []
    assert module.x.offset == pytest.approx(32767 * 10 / 32768, abs=1e-6)
    assert module.y.amplification == pytest.approx(333 / 256, abs=1e-6)


def test_a_value_the_module_does_not_take_is_reported_and_load_fails(saved, tmp_path):
    # The module answers 0 V for channel Y's offset, whatever was set.
    variables = {"TARVISH_STATE": str(tmp_path / "second.state"), "TARVISH_REPLY": "10=0000"}
    done = orvex_command(["load", str(saved)], variables)
    assert done.returncode == 1
    assert done.stdout == "y.offset: file -1.25 V, module 0 V\n"
    assert "1 setting(s) read back differ" in done.stderr


def test_dry_run_lists_the_changes_and_sends_nothing(saved, tmp_path):
    state = tmp_path / "second.state"
    done = orvex_command(["load", "--dry-run", str(saved)], {"TARVISH_STATE": str(state)})
    assert done.returncode == 1
    assert done.stdout.splitlines()[:2] == ["offset_range: 10 V -> 7.5 V",
                                            "x.amplification: 1 -> 2.5"]
    assert len(done.stdout.splitlines()) == len(EXPECTED_DIFF)
    assert not state.exists()


def test_a_file_with_problems_is_reported_whole_and_nothing_is_sent(tmp_path):
    content = _valid()
    content["colour"] = "red"
    content["settings"]["x"]["offset"] = 12
    content["settings"]["x"]["gain"] = 2
    content["settings"]["y"]["mode"] = "2"
    del content["settings"]["y"]["hpf_tau"]
    file = tmp_path / "bad.json"
    file.write_text(json.dumps(content))
    state = tmp_path / "state"
    done = orvex_command(["load", str(file)], {"TARVISH_STATE": str(state)})
    assert (done.returncode, done.stdout) == (2, "")
    assert done.stderr.splitlines() == [
        f"orvex: {file}: not a usable settings file:",
        "  colour: unknown entry",
        "  x.offset: must be from -10 V to 10 V, not 12",
        "  x.gain: unknown entry",
        "  y.hpf_tau: missing",
        "  y.mode: must be a whole number, not a text",
    ]
    assert not state.exists()


def _mutated(path, value):
    content = _valid()
    *parents, last = path
    place = content
    for name in parents:
        place = place[name]
    if value is KeyError:
        del place[last]
    else:
        place[last] = value
    return content


BAD = [
    # where, the value put there (KeyError: removed), the problem reported
    (("settings", "x", "amplification"), 256, "x.amplification: must be from 0 to below 256, not 256"),
    (("settings", "y", "amplification"), -0.5, "y.amplification: must be from 0 to below 256, not -0.5"),
    (("settings", "x", "amplitude"), 5, "x.amplitude: must be from 0 V to below 5 V, not 5"),
    (("settings", "offset_range"), 0, "offset_range: must be above 0 V to 10 V, not 0"),
    (("settings", "y", "offset"), -10.001, "y.offset: must be from -10 V to 10 V, not -10.001"),
    (("settings", "x", "polarity"), 2, "x.polarity: must be from 0 to 1, not 2"),
    (("settings", "x", "mode"), 3, "x.mode: must be from 0 to 2, not 3"),
    (("settings", "x", "mode"), 1.0, "x.mode: must be a whole number, not 1.0"),
    (("settings", "y", "lpf_beta"), 25, "y.lpf_beta: must be from 2 to 24, not 25"),
    (("settings", "y", "flt_beta"), 1, "y.flt_beta: must be from 2 to 24, not 1"),
    (("settings", "x", "hpf_tau"), 21, "x.hpf_tau: must be from 1 to 20, not 21"),
    (("settings", "x", "offset"), True, "x.offset: must be a number, not true or false"),
    (("settings", "x", "offset"), None, "x.offset: must be a number, not null"),
    (("settings", "x", "offset"), float("nan"), "x.offset: must be from -10 V to 10 V, not nan"),
    (("settings", "y"), [], "y: must be an object, not a list"),
    (("settings", "x", "offset"), KeyError, "x.offset: missing"),
    (("settings",), KeyError, "settings: missing"),
    (("settings", "z"), {}, "z: unknown entry"),
    (("format",), "other", "format: must be 'orvex-settings', not 'other'"),
    (("format_version",), 2, "format_version: this package reads version 1, not 2"),
    (("format_version",), "1", "format_version: must be a whole number, not a text"),
    (("slot",), "0", "slot: must be a whole number, not a text"),
    (("module", "serial"), "1", "module.serial: unknown entry"),
    (("module", "product_number"), 1.5, "module.product_number: must be a whole number, not a number"),
]


@pytest.mark.parametrize("path, value, problem", BAD)
def test_each_problem_is_named(path, value, problem):
    with pytest.raises(orvex.SettingsError) as raised:
        schema.check(_mutated(path, value), "f.json")
    assert raised.value.problems == (problem,)
    assert str(raised.value) == f"f.json: {problem}"


@pytest.mark.parametrize(
    "text, words",
    [
        ("{", "not a settings file: Expecting property name"),
        ("[]", "must be a JSON object, not a list"),
        ('{"format": "orvex-settings", "format": "x"}', "entries given twice: format"),
    ],
)
def test_a_file_that_is_not_a_settings_object_is_refused(text, words):
    with pytest.raises(orvex.SettingsError, match=words):
        schema.parse(text, "f.json")


@pytest.mark.parametrize("command", [["diff"], ["load"], ["load", "--dry-run"]])
def test_diff_and_load_end_with_status_2_on_an_error(tmp_path, command):
    missing = orvex_command([*command, str(tmp_path / "missing.json")])
    assert missing.returncode == 2
    assert "No such file or directory" in missing.stderr
    usage = orvex_command(command[:1])
    assert usage.returncode == 2 and "FILE" in usage.stderr
    absent = orvex_command(["--slot", "3", *command, "-"], {"TARVISH_MODULE_SLOT": "0"})
    assert absent.returncode == 2


def test_diff_reads_standard_input_for_a_dash(saved):
    import subprocess
    import sys
    from support import clean_environment
    done = subprocess.run([sys.executable, "-m", "orvex", "diff", "-"], input=saved.read_text(),
                          capture_output=True, text=True, env=clean_environment(), timeout=60)
    assert (done.returncode, done.stdout.splitlines()) == (1, EXPECTED_DIFF)


def test_a_save_that_fails_leaves_an_earlier_file_as_it_was(saved, tmp_path):
    before = saved.read_text()
    done = orvex_command(["save", str(saved)], {"TARVISH_FAIL": "Receive@5"})
    assert done.returncode == 1
    assert "Injected failure of Tarvish_Receive" in done.stderr
    assert saved.read_text() == before
    assert [p.name for p in tmp_path.iterdir() if p.name.startswith(".bench")] == []
    unwritable = orvex_command(["save", str(tmp_path / "no-folder" / "x.json")])
    assert unwritable.returncode == 1 and "No such file or directory" in unwritable.stderr


def test_an_adapter_failure_during_load_ends_with_status_2(saved, tmp_path):
    done = orvex_command(["load", str(saved)], {"TARVISH_FAIL": "Send@12"})
    assert done.returncode == 2
    assert "failed with status -100" in done.stderr
