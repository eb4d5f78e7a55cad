"""lumbrel-book export and import, with the exports read by independent vCard readers.

Run as: python3 interchange_test.py LUMBREL_BOOK   (python3-vobject and khard installed)
"""

import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import vobject

TOOL = None

# Three people: every field filled (the title is field 9, between fax and e-mail), one with
# letters beyond ASCII and labelled note lines, one with a name only.
PEOPLE = [
    ["Ann Smith", "--Title", "Dr", "--HomeAddress1", "12 High St", "--HomeAddress2", "Flat 3",
     "--HomeAddress3", "Leeds", "--HomeAddress4", "West Yorks", "--HomeAddress5", "LS1 1AA",
     "--HomePhone", "0113 496 0000", "--HomeFax", "0113 496 0001",
     "--HomeEMail", "ann@example.com", "--HomeWeb", "https://ann.example",
     "--BusinessAddress1", "Acme, Ltd", "--BusinessAddress2", "1 Works Rd",
     "--BusinessAddress3", "Bradford", "--BusinessAddress4", "BD1",
     "--BusinessAddress5", "BD1 1BB", "--BusinessPhone", "01274 000",
     "--BusinessFax", "01274 001", "--BusinessEMail", "ann@acme.example",
     "--BusinessWeb", "acme.example", "--Notes", "Likes tea; hates coffee\nsecond line"],
    ["Zoë Ångström", "--HomePhone", "+46 8 123", "--Notes",
     "Met in Uppsala\nMobile: +46 70 555\nBirthday: 1980-02-29\nNickname: Zo"],
    ["Solo"],
]


def run(*words, expect=0):
    result = subprocess.run([TOOL, *words], capture_output=True, text=True)
    if result.returncode != expect:
        raise AssertionError(f"lumbrel-book {' '.join(words)} exited {result.returncode}, "
                             f"expected {expect}: {result.stderr}")
    return result


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


class InterchangeTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lumbrel-interchange-")
        work = os.path.join(self.folder, "work")
        os.mkdir(work)
        os.environ.update({"TMPDIR": work, "LUMBREL_CODEPAGE": "1252", "LC_ALL": "C.UTF-8",
                           "HOME": self.folder, "XDG_DATA_HOME": self.path("data")})
        self.book = self.path("book.RIR")
        for person in PEOPLE:
            run("add", self.book, *person)

    def tearDown(self):
        self.assertEqual(os.listdir(os.path.join(self.folder, "work")), [])
        shutil.rmtree(self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def records(self, book):
        return json.loads(run("export", book, "--format", "json").stdout)

    def test_every_export_parses_with_vobject_with_the_same_names_numbers_and_addresses(self):
        for version in ("3.0", "4.0"):
            with self.subTest(version=version):
                text = run("export", self.book, "--vcard", version).stdout
                cards = list(vobject.readComponents(text))
                records = self.records(self.book)
                self.assertEqual([card.fn.value for card in cards], [r["Name"] for r in records])
                self.assertEqual(len({card.uid.value for card in cards}), len(cards))
                ann, record = cards[0], records[0]
                self.assertEqual(ann.version.value, version)
                self.assertEqual(ann.n.value.prefix, "Dr")
                self.assertEqual(ann.org.value, ["Acme, Ltd"])
                phones = {tuple(sorted(t.lower() for t in tel.params["TYPE"])): tel.value
                          for tel in ann.tel_list}
                self.assertEqual(phones, {("home", "voice"): record["HomePhone"],
                                          ("fax", "home"): record["HomeFax"],
                                          ("voice", "work"): record["BusinessPhone"],
                                          ("fax", "work"): record["BusinessFax"]})
                addresses = {adr.params["TYPE"][0].lower(): adr.value for adr in ann.adr_list}
                home, work = addresses["home"], addresses["work"]
                self.assertEqual((home.street, home.extended, home.city, home.region, home.code),
                                 ("12 High St", "Flat 3", "Leeds", "West Yorks", "LS1 1AA"))
                self.assertEqual((work.street, work.city, work.region, work.code),
                                 ("1 Works Rd", "Bradford", "BD1", "BD1 1BB"))
                self.assertEqual(ann.note.value, "Likes tea; hates coffee\nsecond line")
                zoe = next(card for card in cards if card.fn.value == "Zoë Ångström")
                self.assertEqual([(t.value, t.params["TYPE"][0].lower()) for t in zoe.tel_list],
                                 [("+46 8 123", "home"), ("+46 70 555", "cell")])
                self.assertEqual(zoe.bday.value, "1980-02-29")
                self.assertEqual(zoe.nickname.value, "Zo")

    def test_a_book_exported_and_imported_again_has_the_same_21_fields(self):
        for version in ("3.0", "4.0"):
            with self.subTest(version=version):
                exported = self.path(f"book-{version}.vcf")
                run("export", self.book, "--vcard", version, "--output", exported)
                copy = self.path(f"copy-{version}.RIR")
                result = run("import", copy, exported)
                self.assertEqual(result.stdout, "Added 3, replaced 0, skipped 0, numbered 0\n")
                self.assertEqual(self.records(copy), self.records(self.book))
        csv = self.path("book.csv")
        run("export", self.book, "--format", "csv", "--output", csv)
        run("import", self.path("from-csv.RIR"), csv)
        self.assertEqual(self.records(self.path("from-csv.RIR")), self.records(self.book))

    def test_a_big_book_is_exported_whole_in_every_format_to_a_file_and_to_the_terminal(self):
        # Several hundred kilobytes of export, handed out in many pieces.
        cards = "".join(f"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person {i:04}\r\n"
                        f"NOTE:{'x' * 100}\r\nEND:VCARD\r\n" for i in range(3000))
        with open(self.path("many.vcf"), "w", newline="") as out:
            out.write(cards)
        run("import", self.book, self.path("many.vcf"))
        names = [record["Name"] for record in self.records(self.book)]
        self.assertEqual(len(names), 3000 + len(PEOPLE))
        for words, count in ((["--vcard", "4.0"], lambda text: text.count("BEGIN:VCARD\r\n")),
                             (["--format", "csv"], lambda text: len(list(csv.reader(io.StringIO(text)))) - 1),
                             (["--format", "json"], lambda text: len(json.loads(text)))):
            with self.subTest(words=words):
                printed = subprocess.run([TOOL, "export", self.book, *words],
                                         capture_output=True, check=True).stdout
                written = self.path("export.out")
                run("export", self.book, *words, "--output", written)
                self.assertEqual(read_bytes(written), printed)
                self.assertEqual(count(printed.decode()), len(names))

    def test_an_exported_vdir_lists_the_same_people_in_khard(self):
        vdir = self.path("vdir")
        run("export", self.book, "--vdir", vdir)
        self.assertEqual(len(os.listdir(vdir)), len(PEOPLE))
        config = self.path("khard.conf")
        with open(config, "w") as out:
            out.write(f"[addressbooks]\n[[lumbrel]]\npath = {vdir}\n"
                      "[general]\ndefault_action = list\n")
        khard = ["khard", "-c", config]
        listed = subprocess.run(khard + ["list", "--parsable"], capture_output=True, text=True,
                                check=True).stdout
        self.assertEqual(sorted(line.split("\t")[1] for line in listed.splitlines()),
                         sorted(person[0] for person in PEOPLE))
        emails = subprocess.run(khard + ["email", "--parsable"], capture_output=True, text=True,
                                check=True).stdout
        self.assertIn("ann@acme.example\tAnn Smith\twork", emails.splitlines())
        self.assertIn("ann@example.com\tAnn Smith\thome", emails.splitlines())
        # The same book exported again writes the same files: identifiers follow the names.
        before = {name: read_bytes(os.path.join(vdir, name)) for name in os.listdir(vdir)}
        run("export", self.book, "--vdir", vdir)
        after = {name: read_bytes(os.path.join(vdir, name)) for name in os.listdir(vdir)}
        self.assertEqual(before, after)

    def test_import_reads_folders_and_reports_duplicates_and_cards_without_a_name(self):
        cards = self.path("cards")
        os.mkdir(cards)
        with open(os.path.join(cards, "phone.vcf"), "wb") as out:
            out.write(b"BEGIN:VCARD\r\nVERSION:2.1\r\n"
                      b"FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Ann Smith\r\n"
                      b"TEL;CELL:07700 1\r\nEND:VCARD\r\n"
                      b"BEGIN:VCARD\r\nVERSION:2.1\r\nTEL;HOME:1\r\nEND:VCARD\r\n"
                      b"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Red\x1b[31m\r\nTEL:1234567890123456789\r\n"
                      b"END:VCARD\r\n")
        with open(os.path.join(cards, "webmail.csv"), "w") as out:
            out.write("First Name,Last Name,E-mail Address\r\nNew,Person,new@example.com\r\n")
        with open(os.path.join(cards, "readme.txt"), "w") as out:
            out.write("not a contact file\n")
        result = run("import", self.book, cards, "--on-duplicate", "number")
        self.assertEqual(result.stdout,
                         "Added 3, replaced 0, skipped 1, numbered 1\n"
                         f"{cards}/phone.vcf, card 2 at line 6: no name, skipped\n"
                         "Longer than the window shows (stored whole):\n"
                         "  Red\\x1b[31m: HomePhone has 19 characters (the window shows 18)\n")
        names = run("list", self.book).stdout.splitlines()
        self.assertEqual(names, ["Ann Smith", "Ann Smith (2)", "New Person", "Red\\x1b[31m",
                                 "Solo", "Zoë Ångström"])
        self.assertEqual(self.records(self.book)[1]["HomePhone"], "07700 1")

    def test_nothing_is_written_when_a_file_cannot_be_read(self):
        good = self.path("good.vcf")
        with open(good, "w") as out:
            out.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:New\r\nEND:VCARD\r\n")
        text = self.path("notes.txt")
        with open(text, "w") as out:
            out.write("just words\n")
        before = read_bytes(self.book)
        for bad, message in ((self.path("missing.vcf"), "Could not find the file"),
                             (text, "neither vCards nor CSV")):
            with self.subTest(bad=bad):
                result = run("import", self.book, good, bad, expect=1)
                self.assertIn(message, result.stderr)
                self.assertEqual(read_bytes(self.book), before)
        run("import", self.path("never.RIR"), self.path("missing.vcf"), expect=1)
        self.assertFalse(os.path.exists(self.path("never.RIR")))

    def test_query_answers_a_mail_program_with_one_line_per_address(self):
        run("add", self.book, "Bob\tTab", "--BusinessEMail", "bob@example.com")
        self.assertEqual(run("query", self.book, "ann").stdout,
                         "2 addresses found\n"
                         "ann@example.com\tAnn Smith\tHome\n"
                         "ann@acme.example\tAnn Smith\tBusiness\n")
        self.assertEqual(run("query", self.book, "acme").stdout.splitlines()[0],
                         "2 addresses found")
        self.assertEqual(run("query", self.book, "tab").stdout,
                         "1 address found\nbob@example.com\tBob Tab\tBusiness\n")
        for words in (["nobody"], ["zo"]):  # Zoë has no e-mail address
            with self.subTest(words=words):
                result = run("query", self.book, *words, expect=1)
                self.assertEqual(result.stdout, "No matches\n")

    def test_sync_keeps_both_versions_of_a_person_changed_on_both_sides(self):
        vdir = self.path("vdir")
        os.mkdir(vdir)
        self.assertEqual(run("sync", self.book, vdir).stdout,
                         "Book: 0 added, 0 changed, 0 deleted; folder: 3 written, 0 deleted\n")
        card = os.path.join(vdir, next(name for name in os.listdir(vdir)
                                       if b"FN:Ann Smith" in read_bytes(os.path.join(vdir, name))))
        changed = read_bytes(card).replace(b"0113 496 0000", b"0113 496 2222")
        with open(card, "wb") as out:
            out.write(changed)
        run("set", self.book, "Ann Smith", "--HomePhone", "0113 496 1111")
        result = run("sync", self.book, vdir)
        self.assertEqual(result.stdout.splitlines()[1:],
                         ['Ann Smith: changed in the book and in the folder; the folder\'s '
                          'version is kept as "Ann Smith (2)"'])
        records = {r["Name"]: r for r in self.records(self.book)}
        self.assertEqual(records["Ann Smith"]["HomePhone"], "0113 496 1111")
        self.assertEqual(records["Ann Smith (2)"]["HomePhone"], "0113 496 2222")
        self.assertEqual(len(os.listdir(vdir)), 4)
        self.assertEqual(run("sync", self.book, vdir).stdout,
                         "Book: 0 added, 0 changed, 0 deleted; folder: 0 written, 0 deleted\n")
        state_folder = self.path("data/lumbrel/sync")
        (state,) = os.listdir(state_folder)
        with open(os.path.join(state_folder, state), "w") as out:
            out.write("something else\n")
        self.assertIn("is damaged", run("sync", self.book, vdir, expect=1).stderr)
        self.assertIn("is not a folder", run("sync", self.book, self.path("none"), expect=1).stderr)

    def card_file(self, vdir, name):
        return os.path.join(vdir, next(file for file in os.listdir(vdir)
                                       if name in read_bytes(os.path.join(vdir, file))))

    def test_sync_leaves_a_card_it_cannot_read_and_its_person_alone(self):
        vdir = self.path("vdir")
        os.mkdir(vdir)
        run("sync", self.book, vdir)
        before = self.records(self.book)
        for spoilt in (b"garbage, not a vcard\n",
                       b"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:x\r\nFN:\r\nEND:VCARD\r\n"):
            with self.subTest(spoilt=spoilt):
                card = self.card_file(vdir, b"Solo")
                with open(card, "wb") as out:
                    out.write(spoilt)
                self.assertEqual(run("sync", self.book, vdir).stdout.splitlines(),
                                 ["Book: 0 added, 0 changed, 0 deleted; folder: 0 written, 0 deleted",
                                  f"{os.path.basename(card)} holds no card with a name; left "
                                  "alone, and Solo stays in the book as is"])
                self.assertEqual(self.records(self.book), before)
                self.assertEqual(read_bytes(card), spoilt)
                os.remove(card)
                run("sync", self.book, vdir)  # the card is gone now, and so is Solo
                self.assertNotIn("Solo", run("list", self.book).stdout)
                run("add", self.book, "Solo")
                run("sync", self.book, vdir)

    def test_sync_leaves_a_file_of_several_cards_whole_and_out_of_the_book(self):
        vdir = self.path("vdir")
        os.mkdir(vdir)
        multi = os.path.join(vdir, "multi.vcf")
        cards = (b"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:m1\r\nFN:Ivy Chen\r\nEND:VCARD\r\n"
                 b"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:m2\r\nFN:Jon Park\r\nEND:VCARD\r\n")
        with open(multi, "wb") as out:
            out.write(cards)
        names = run("list", self.book).stdout
        for _ in range(2):
            self.assertEqual(run("sync", self.book, vdir).stdout.splitlines()[1:],
                             ["multi.vcf holds 2 cards, where a folder to sync keeps one a file; "
                              "left alone"])
            self.assertEqual(run("list", self.book).stdout, names)
            self.assertEqual(read_bytes(multi), cards)

    def test_sync_writes_a_person_changed_in_the_book_over_their_card_keeping_the_rest(self):
        vdir = self.path("vdir")
        os.mkdir(vdir)
        card = ("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:erin-1234@example.com\r\nFN:Erin Walsh\r\n"
                "N:Walsh;Erin;Marie;Dr.;PhD\r\nORG:Acme Corp;Research\r\nROLE:Manager\r\n"
                "TEL;TYPE=CELL:+1 555 0102\r\n"
                "ADR;TYPE=WORK:;Suite 5;1 Acme Way;Shelbyville;IL;62565;USA\r\n"
                "CATEGORIES:Friends,Work\r\nPHOTO;VALUE=URI:https://example.com/erin.jpg\r\n")
        with open(os.path.join(vdir, "erin.vcf"), "w", newline="") as out:
            out.write(card + "END:VCARD\r\n")
        run("sync", self.book, vdir)
        run("set", self.book, "Erin Walsh", "--BusinessEMail", "erin@acme.example")
        run("sync", self.book, vdir)
        self.assertEqual(read_bytes(os.path.join(vdir, "erin.vcf")).decode(),
                         card + "EMAIL;TYPE=WORK:erin@acme.example\r\nEND:VCARD\r\n")

    def test_wrong_options_are_usage_errors(self):
        for words in (["export", self.book, "--format", "xml"],
                      ["export", self.book, "--vcard", "2.1"],
                      ["export", self.book, "--vdir", self.path("v"), "--format", "csv"],
                      ["import", self.book, "f.vcf", "--on-duplicate", "merge"],
                      ["import", self.book],
                      ["query", self.book]):
            with self.subTest(words=words):
                run(*words, expect=2)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
