#!/usr/bin/env python3
"""Writes the seeds and the JSON dictionary of the asset fuzz targets.

Seeds are the shipped assets themselves (run again after changing them):
  corpus/document/           every scene and template document
  corpus/image/              every level picture
  corpus/settings/           project and material settings, behind the byte
                             fuzz_settings reads first (0 project, 1 materials)
  corpus/analytics_settings/ a settings file with and without keys
  dict/json.dict             JSON punctuation, and every member name, type
                             name and short string value the assets use
"""
import json
import pathlib
import shutil

HERE = pathlib.Path(__file__).resolve().parent
ASSETS = HERE.parent / "assets"


def fresh(name: str) -> pathlib.Path:
    folder = HERE / "corpus" / name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def words(value, out: set) -> None:
    if isinstance(value, dict):
        for key, item in value.items():
            out.add(key)
            words(item, out)
    elif isinstance(value, list):
        for item in value:
            words(item, out)
    elif isinstance(value, str) and len(value) <= 32:
        out.add(value)


def main() -> None:
    documents = fresh("document")
    vocabulary: set = set()
    for kind in ("scenes", "templates"):
        for path in sorted((ASSETS / kind).glob("*.json")):
            shutil.copy(path, documents / f"{kind}_{path.name}")
            words(json.loads(path.read_text()), vocabulary)

    images = fresh("image")
    for path in sorted((ASSETS / "images").glob("*.png")):
        shutil.copy(path, images / path.name)

    settings = fresh("settings")
    for selector, name in ((b"\x00", "project.json"), (b"\x01", "materials.json")):
        data = (ASSETS / "settings" / name).read_bytes()
        (settings / name).write_bytes(selector + data)
        words(json.loads(data), vocabulary)

    analytics = fresh("analytics_settings")
    (analytics / "keys.json").write_text(json.dumps(
        {"gameKey": "0123456789abcdef0123456789abcdef",
         "secretKey": "0123456789abcdef0123456789abcdef01234567",
         "baseUrl": "http://127.0.0.1:8080"}))
    (analytics / "empty.json").write_text("{}")
    vocabulary.update({"gameKey", "secretKey", "baseUrl"})

    tokens = ["{", "}", "[", "]", ":", ",", "\"", "true", "false", "null", "-", ".", "e", "E", "1e400", "#"]
    lines = [f'"{t}"' if t != '"' else '"\\""' for t in tokens]
    for word in sorted(vocabulary):
        if word.isprintable() and "\\" not in word and '"' not in word:
            lines.append(f'"\\"{word}\\""')
    (HERE / "dict").mkdir(exist_ok=True)
    (HERE / "dict" / "json.dict").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
