#!/usr/bin/python3
"""Writes the pack's languages: lang/index.json, and per language
lang/LL/names.json (the pictures' names, and which have a spoken name),
lang/LL/font.* (a Noto face cut to the characters the language's words
use, where Comic Neue lacks one of them) and lang/LL/voices/NAME.ogg (the
spoken names, re-encoded mono at a low rate).

The names and voices come from the stamps' own files: NAME.txt (first line
English, then LL.utf8=caption lines), NAME_desc.ogg (English) and
NAME_desc_LL.ogg. A short name in the manifest's "languages"/"names" wins
over a caption. Fonts are cut with fontTools' subsetter and voices
re-encoded with ffmpeg; both are kept in a cache folder keyed by their
input, so that an unchanged pack is made again in a second.

Run by the packer (tools/packer) with /usr/bin/python3, Debian's, which
has fontTools: languages.py MANIFEST STAMPS COMIC_NEUE_FONT NOTO_DIRS OUT CACHE
"""

import concurrent.futures
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys

from fontTools.merge import Merger
from fontTools.ttLib import TTCollection, TTFont

VOICE_RATE = 16000  # speech needs no more; mono, Vorbis quality 0
VOICE_ARGS = ["-ac", "1", "-ar", str(VOICE_RATE), "-c:a", "libvorbis", "-q:a", "0",
              "-map_metadata", "-1"]
# Latin, Greek and Cyrillic, and what other scripts' fonts lack.
LATIN = "NotoSans-Bold.ttf"
ASCII = "".join(chr(c) for c in range(0x20, 0x7F))
# What a caption ends with that a name on a tile does without.
TRAILING = " \t.\u3002|!\u0964\u06d4"


class LangError(Exception):
    pass


def pictures(manifest):
    """Every picture the app names, in manifest order: name -> stamp (the
    first use of a name wins; its other uses show the same thing)."""
    uses = [(p["name"], p["stamp"], p.get("title")) for p in manifest["puzzle"]["pictures"]]
    for s in manifest["cards"]["sets"]:
        uses += [(f["name"], f["stamp"], f.get("title")) for f in s["faces"]]
    for c in manifest["sounds"]["categories"]:
        uses += [(i["name"], i["stamp"], i.get("title")) for i in c["items"]]
    out, titles = {}, {}
    for name, stamp, title in uses:
        out.setdefault(name, stamp)
        if title:
            titles.setdefault(name, title)
    return out, titles


def images(manifest):
    """Which picture each of the pack's images shows, by the pack's paths
    (as the packer names them, see assets/PACK.md)."""
    out = {}
    for n, p in enumerate(manifest["puzzle"]["pictures"], start=1):
        out["images/puzzle/picture%d.png" % n] = p["name"]
    for s in manifest["cards"]["sets"]:
        for n, f in enumerate(s["faces"], start=1):
            out["images/cards/%s/%02d.png" % (s["id"], n)] = f["name"]
    for c in manifest["sounds"]["categories"]:
        for i in c["items"]:
            out["images/sounds/%s/%s.png" % (c["id"], i["name"])] = i["name"]
    return out


def captions(stamps, stamp):
    """A stamp's captions, language -> text, from its .txt file."""
    txt = (stamps / stamp).with_suffix(".txt")
    if not txt.is_file():
        return {}
    lines = txt.read_text(encoding="utf-8").splitlines()
    out = {"en": lines[0].strip(TRAILING)} if lines else {}
    for line in lines[1:]:
        code, sep, text = line.partition(".utf8=")
        text = text.strip(TRAILING)
        if sep and text:
            out[code.strip()] = text
    return out


def voice_file(stamps, stamp, code):
    base = (stamps / stamp).with_suffix("")
    suffix = "_desc.ogg" if code == "en" else "_desc_%s.ogg" % code
    f = base.parent / (base.name + suffix)
    return f if f.is_file() else None


def digest(*parts):
    h = hashlib.sha256()
    for p in parts:
        h.update(p if isinstance(p, bytes) else str(p).encode())
        h.update(b"\0")
    return h.hexdigest()[:32]


def cached(cache, key, suffix, make):
    """The cache's file for key, made by make(path) the first time."""
    out = cache / (key + suffix)
    if not out.is_file():
        tmp = cache / ("%s.%d.tmp%s" % (key, os.getpid(), suffix))
        make(tmp)
        os.replace(tmp, out)
    return out


def voice_key(src):
    return digest("voice", src.read_bytes(), *VOICE_ARGS)


def encode_voices(cache, sources):
    """Re-encodes the sources not yet in the cache, many to one ffmpeg run
    (starting ffmpeg costs more than encoding a one-second name)."""
    todo = sorted({s for s in sources if not (cache / (voice_key(s) + ".ogg")).is_file()})
    batches = [todo[i:i + 40] for i in range(0, len(todo), 40)]

    def run(batch):
        cmd = ["ffmpeg", "-nostdin", "-v", "error", "-y"]
        for src in batch:
            cmd += ["-i", str(src)]
        tmps = []
        for n, src in enumerate(batch):
            tmp = cache / ("%s.%d.tmp.ogg" % (voice_key(src), os.getpid()))
            cmd += ["-map", "%d:a" % n] + VOICE_ARGS + [str(tmp)]
            tmps.append((tmp, cache / (voice_key(src) + ".ogg")))
        subprocess.run(cmd, check=True)
        for tmp, out in tmps:
            os.replace(tmp, out)

    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        list(pool.map(run, batches))
    return {s: cache / (voice_key(s) + ".ogg") for s in sources}


def load_face(path, number):
    return TTCollection(path, lazy=True).fonts[number] if path.suffix == ".ttc" else TTFont(
        path, lazy=True)


def code_points(face):
    return set(face.getBestCmap().keys())


def subset(src, number, chars, out):
    subprocess.run([sys.executable, "-m", "fontTools.subset", str(src),
                    "--font-number=%d" % number, "--text=" + chars, "--layout-features=*",
                    "--no-hinting", "--desubroutinize", "--output-file=" + str(out)], check=True)


def cut_font(cache, src, number, extra, text, code):
    """src cut to the characters of text; what src lacks (Latin letters and
    punctuation in a caption of another script) comes from extra, merged in,
    so that every name of the language is drawn whole by one face."""
    chars = "".join(sorted(set(text)))

    def make(tmp):
        has = code_points(load_face(src, number))
        rest = "".join(c for c in chars if ord(c) not in has and not c.isspace())
        spare = code_points(load_face(extra, 0)) if rest else set()
        lacking = [c for c in rest if ord(c) not in spare or src.suffix != ".ttf"]
        if lacking:
            raise LangError("%s: %s lacks %s" % (code, src.name, " ".join(
                "U+%04X" % ord(c) for c in lacking)))
        if not rest:
            subset(src, number, chars, tmp)
            return
        own, more = tmp.with_suffix(".own.ttf"), tmp.with_suffix(".more.ttf")
        subset(src, number, "".join(c for c in chars if ord(c) in has), own)
        subset(extra, 0, rest, more)
        merged = Merger().merge([str(own), str(more)])
        merged.save(str(tmp))
        own.unlink()
        more.unlink()
    suffix = ".otf" if src.suffix in (".otf", ".ttc") else ".ttf"
    return cached(cache, digest("font", src, src.stat().st_size, src.stat().st_mtime_ns, number,
                                extra, chars), suffix, make)


def find_font(noto_dirs, spec):
    """A manifest font: FILE or FILE#NUMBER (a face of a collection)."""
    file, _, number = spec.partition("#")
    for d in noto_dirs:
        if (d / file).is_file():
            return d / file, int(number or 0)
    raise LangError("font %s not found in %s: install the Debian packages fonts-noto-core and "
                    "fonts-noto-cjk (scripts/setup does)" % (file, ", ".join(map(str, noto_dirs))))


def build(manifest_path, stamps, comic, noto_dirs, out, cache):
    manifest = json.loads(manifest_path.read_text(encoding="utf-8"))
    langs = manifest["languages"]
    pics, titles = pictures(manifest)
    caps = {name: captions(stamps, stamp) for name, stamp in pics.items()}
    short = langs.get("names", {})
    for name in short:
        if name not in pics:
            raise LangError("manifest.json: languages/names/%s names no picture" % name)
    comic_has = code_points(TTFont(comic))
    voiced = set(langs["voices"])
    cache.mkdir(parents=True, exist_ok=True)
    index = []
    jobs = []
    for lang in langs["list"]:
        code = lang["code"]
        names = {}
        for name in pics:
            text = short.get(name, {}).get(code)
            if text is None and code == "en":
                text = titles.get(name)
            if text is None:
                text = caps[name].get(code)
            if text:
                names[name] = text
        folder = out / code
        folder.mkdir(parents=True, exist_ok=True)
        entry = {"code": code, "name": lang["name"], "names": "lang/%s/names.json" % code}
        for key in ("direction", "script"):
            if key in lang:
                entry[key] = lang[key]
        words = lang["name"] + "".join(names.values())
        missing = {c for c in words if ord(c) not in comic_has and not c.isspace()}
        if missing:
            src, number = find_font(noto_dirs, lang.get("font", LATIN))
            # With printable ASCII, so that a line mixing the app's English
            # words with a name ("Language: Русский") is drawn whole.
            cut = cut_font(cache, src, number, find_font(noto_dirs, LATIN)[0], words + ASCII, code)
            entry["font"] = "lang/%s/font%s" % (code, cut.suffix)
            shutil.copyfile(cut, out / code / ("font" + cut.suffix))
        voices = {}
        if code in voiced:
            (folder / "voices").mkdir(exist_ok=True)
            for name, stamp in pics.items():
                src = voice_file(stamps, stamp, code)
                if src is not None and name in names:
                    path = "lang/%s/voices/%s.ogg" % (code, name)
                    voices[name] = path
                    jobs.append((src, out.parent / path))
        table = {"code": code, "names": names, "voices": voices}
        (folder / "names.json").write_text(json.dumps(table, ensure_ascii=False, indent=1) + "\n",
                                           encoding="utf-8")
        entry["coverage"] = {"names": len(names), "voices": len(voices), "pictures": len(pics)}
        index.append(entry)
    encoded = encode_voices(cache, [src for src, _ in jobs])
    for src, to in jobs:
        shutil.copyfile(encoded[src], to)
    (out / "index.json").write_text(
        json.dumps({"version": 1, "languages": index, "pictures": images(manifest)},
                   ensure_ascii=False, indent=1) + "\n",
        encoding="utf-8")


def main(argv):
    if len(argv) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    manifest, stamps, comic, noto, out, cache = argv[1:]
    try:
        build(pathlib.Path(manifest), pathlib.Path(stamps), pathlib.Path(comic),
              [pathlib.Path(p) for p in noto.split(":")], pathlib.Path(out), pathlib.Path(cache))
    except (LangError, subprocess.CalledProcessError, OSError, KeyError) as e:
        print("languages: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
