/*
 * Supplies the text for generated pages as lists with one QString per paragraph, either from prose
 * built in as UTF-8 literals or from a text the caller passes in. Built-in prose is picked by page
 * number and decoded on each call; a passed text is cut at its blank lines. A separate lookup
 * turns a single character into plainer text, for a face that cannot show the original. Nothing is
 * stored between calls, so the functions can be used in any order.
 */
#include "tools/page_prose.h"

#include <stdexcept>

namespace lexavo::pages {
namespace {

// Written for these pages. Page 1 teaches: it holds every capital, small letter and digit
// and the punctuation that page 2 uses, and a few more.
const char* const kPageOne[] = {
    "The ferry to Quillan Point leaves at 7:45 each morning, except on Sundays and on the "
    "1st of January, when the harbour office stays closed. Tickets cost \xC2\xA3" "12.50 for adults "
    "and \xC2\xA3" "6.25 for children under 14; a bicycle travels free, but a dog needs its own "
    "ticket (\xC2\xA3" "3.00). Passengers are asked to board ten minutes early.",

    "Yesterday the crossing took 52 minutes instead of the usual 40. A strong westerly wind "
    "pushed against the hull, and Captain Jarvis decided to follow the sheltered route past "
    "Kettle Rock. \"We lost a little time,\" he admitted, \"but nobody lost their breakfast.\" "
    "Most of us laughed; a few looked pale, and Doctor Fenwick handed out ginger biscuits.",

    "On board I met Zofia, a retired teacher from Uppsala who now paints seabirds. She showed "
    "me her sketchbook: gulls, terns, a lone heron, and three puffins drawn from memory. Her "
    "prices are modest (between \xE2\x82\xAC" "20 and \xE2\x82\xAC" "85), and she accepts cash only. When "
    "I asked why, she smiled and said: \"Because the caf\xC3\xA9 on the quay never charges me "
    "for coffee!\"",

    "The island itself is small: roughly 6 km from north to south and 2.5 km across at its "
    "widest. There are 318 residents, 2 shops, 1 school, and an old lighthouse that was built "
    "in 1887 and restored in 2009. Visitors who climb its 113 steps see the whole bay \xE2\x80\x94 "
    "on a clear day, Harwick, Oxley and even the white cliffs of Varne.",

    "Questions about timetables, lost property or group bookings should be sent to the "
    "harbour office at 14 Mill Street, or by e-mail to info@quillan-ferry.example. Please "
    "include your booking number (for example #A-3071) and allow up to 3 working days for a "
    "reply. Refunds are paid within 28 days, less a 5% handling fee; Xavier Lennox, the "
    "manager, signs every one of them himself.",

    "Is it worth the trip in November? Gwen, who keeps the inn, thinks so: the storms are "
    "wild, the rooms are half price, and the kitchen serves fish pie with 9 kinds of "
    "vegetables. Even in January it's busy, with jazz on Fridays; book early [rooms 1-6 "
    "only] and ask for a window over the water.",
};

// Neighbouring literals join into one paragraph, and a comma ends it; a lost comma would silently
// merge two paragraphs. Some literals are closed right after an escape and opened again, as in
// "\xC2\xA3" "1,186": a hex escape runs on over every hex digit that follows, so without the break
// the 1 would become part of it. The letters a to f need the same care, while a space ends the
// escape by itself. Before adding a character here, make sure that the first page has it too.
const char* const kPageTwo[] = {
    "Every spring the village garden club holds a plant sale in the old school hall. This year "
    "it opens on Saturday, 14 May, at 9:30, and closes at 4 o'clock or when the tables are "
    "empty, whichever comes first. Last year we sold 742 plants and raised \xC2\xA3" "1,186 for "
    "the new greenhouse.",

    "Mrs. Okafor will again run the seedling table. She grows tomatoes, beans, courgettes and "
    "a dozen kinds of lettuce, and she labels every pot by hand. \"If a label is wrong,\" she "
    "warns, \"bring the plant back and I'll swap it \xE2\x80\x94 no questions asked.\" Her purple "
    "basil sold out within 20 minutes in 2023.",

    "We still need volunteers: two people to carry tables on Friday evening, three to serve "
    "tea and cake, and one patient soul to count the money at the end of the day. Jack Ellery "
    "has offered his van; Vivian and Hugo will bring the urn. If you can help, write your name "
    "on the list by the door or call Gwen on 01632 960 457.",

    "A note on prices: small pots are 80p each or 3 for \xC2\xA3" "2; large shrubs cost between "
    "\xC2\xA3" "5 and \xC2\xA3" "15. We cannot take cards, so please bring coins and notes. Any plants "
    "left over will go to the hospice garden at Brookfield, where the patients (and the "
    "nurses!) enjoy them all summer.",

    "Finally, a word of thanks to Dr. Patel and the Lennox family, who lent us their "
    "greenhouse for most of March when our own roof blew off in the storm. Without them, half "
    "of these plants would never have seen the light of day. Queries? Ask Zara at the front "
    "desk; she knows everything, from the Latin name of a weed to the best recipe for jam.",

    "Next year's sale is planned for 6 May. Until then, the club meets on the 2nd Tuesday of "
    "each month at 7:15 in the library, and new members are always welcome (no experience "
    "needed, only enthusiasm).",
};

// For learning banks: every printable character of Windows-1252, in words where it can be.
const char* const kPageThree[] = {
    "Page three is for learning: it shows every letter, digit and mark of "
    "the Western code page at least once. The quick brown fox jumps over "
    "the lazy dog; THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG! Sums such "
    "as 12 + 30 = 42, 7 * 6 = 42, 84 / 2 = 42 and 50 - 8 = 42 hold, as do 3 "
    "< 4 and 9 > 5; 100% of $25 & more.",

    "Programmers write paths like C:\\Temp\\notes and /usr/share, names like "
    "file_name_v2, powers like a^b, `code` in backquotes, {braces}, "
    "[brackets] and (parentheses), a|b for either, ~home, #tag and "
    "user@example.org; a quote is \"said\" or 'said'.",

    "Typesetters add \xE2\x80\x9C" "curly quotes\xE2\x80\x9D, \xE2\x80\x98single ones\xE2\x80\x99, \xE2\x80\x9Elow ones\xE2\x80\x9A and \xE2\x80\xB9" "angle\xE2\x80\xBA "
    "or \xC2\xAB" "double\xC2\xBB quotes; dashes \xE2\x80\x93 short and \xE2\x80\x94 long; an ellipsis\xE2\x80\xA6 a bullet \xE2\x80\xA2 "
    "item; daggers \xE2\x80\xA0 and \xE2\x80\xA1; per mille \xE2\x80\xB0; the marks \xE2\x84\xA2, \xC2\xA9 and \xC2\xAE; the section "
    "\xC2\xA7 and the pilcrow \xC2\xB6; a middle dot \xC2\xB7; a florin \xC6\x92; a small tilde \xCB\x9C and "
    "circumflex \xCB\x86; 25\xC2\xB0 C; \xC2\xB1 0.5 \xC2\xB5m; 2\xC2\xB2 = 4, 2\xC2\xB3 = 8, x\xC2\xB9; \xC2\xBD, \xC2\xBC and \xC2\xBE; 1\xC2\xAA and "
    "2\xC2\xBA; \xC2\xA1Hola! \xC2\xBFQu\xC3\xA9 tal?",

    "Money: \xE2\x82\xAC 10, \xC2\xA3 8, \xC2\xA5 900, \xC2\xA2 50 and \xC2\xA4 3. Marks: \xC2\xA6 a broken bar, \xC2\xA8 a "
    "diaeresis, \xC2\xAF a macron, \xC2\xB4 an acute, \xC2\xB8 a cedilla, \xC2\xAC not, \xC3\x97 times and \xC3\xB7 "
    "divided by.",

    "Zo\xC3\xAB and Bj\xC3\xB6rn met \xC3\x86gir in \xC3\x85rhus; the fa\xC3\xA7" "ade of the Ch\xC3\xA2teau d'\xC3\x8Ele gave "
    "them d\xC3\xA9j\xC3\xA0 vu. S\xC3\xA3o Paulo, Se\xC3\xB1or N\xC3\xBA\xC3\xB1" "ez, \xC3\x98resund, \xC3\x9E\xC3\xB3rr, \xC3\x90uro, Stra\xC3\x9F" "e, "
    "\xC5\x92uvre and \xC5\x93il, \xC5\xA0\xC3\xA1rka and \xC5\xA1\xC3\xA1lek, \xC5\xBDi\xC5\xBEkov and \xC5\xBE" "aba, \xC5\xB8vette and \xC3\xBF" "es, "
    "\xC3\x89mile, \xC3\x88ve, \xC3\x8ATRE, \xC3\x8BL, \xC3\x8CTALO, \xC3\x8DSLAND, \xC3\x8ELE, \xC3\x8F" "DA, \xC3\x92RA, \xC3\x93SCAR, \xC3\x94TER, \xC3\x95" "ES, "
    "\xC3\x96L, \xC3\x99NA, \xC3\x9A" "BEDA, \xC3\x9B" "BER, \xC3\x9C" "BER, \xC3\x9DR, \xC3\x80LA, \xC3\x81LAMO, \xC3\x82ME, \xC3\x83O, \xC3\x84RGER, \xC3\x87" "A, \xC3\x91" "ANDU.",

    "Small letters with marks: \xC3\xA0 \xC3\xA1 \xC3\xA2 \xC3\xA3 \xC3\xA4 \xC3\xA5 \xC3\xA6 \xC3\xA7 \xC3\xA8 \xC3\xA9 \xC3\xAA \xC3\xAB \xC3\xAC \xC3\xAD \xC3\xAE \xC3\xAF \xC3\xB0 \xC3\xB1 \xC3\xB2 \xC3\xB3 \xC3\xB4 \xC3\xB5 "
    "\xC3\xB6 \xC3\xB8 \xC3\xB9 \xC3\xBA \xC3\xBB \xC3\xBC \xC3\xBD \xC3\xBE \xC3\xBF; capitals: \xC3\x80 \xC3\x81 \xC3\x82 \xC3\x83 \xC3\x84 \xC3\x85 \xC3\x86 \xC3\x87 \xC3\x88 \xC3\x89 \xC3\x8A \xC3\x8B \xC3\x8C \xC3\x8D \xC3\x8E \xC3\x8F \xC3\x90 \xC3\x91 \xC3\x92 \xC3\x93 \xC3\x94 "
    "\xC3\x95 \xC3\x96 \xC3\x98 \xC3\x99 \xC3\x9A \xC3\x9B \xC3\x9C \xC3\x9D \xC3\x9E. Digits once more: 0123456789.",
};

// Taking the array by reference keeps its length in the type, so the compiler works out N and
// paragraphs can be added or removed without a count to update.
template <std::size_t N>
QStringList ToList(const char* const (&paragraphs)[N]) {
  QStringList list;
  // Decoding turns the bytes of a character into one unit: the three bytes E2 82 AC become the
  // single QChar U+20AC, the form that PlainStandIn looks up.
  for (const char* paragraph : paragraphs) list.append(QString::fromUtf8(paragraph));
  return list;
}

}  // namespace

// The command line checks its page number against kProsePages, not against this switch. A new page
// therefore needs a case here, a higher kProsePages in the header and a new range in the message
// below.
QStringList ProseParagraphs(int page) {
  switch (page) {
    case 1: return ToList(kPageOne);
    case 2: return ToList(kPageTwo);
    case 3: return ToList(kPageThree);
    // Reached for 0, negative numbers and anything above 3. Throwing keeps a wrong number from
    // passing as an empty page.
    default: throw std::invalid_argument("prose page " + std::to_string(page) + " does not exist (1 to 3)");
  }
}

QString PlainStandIn(QChar ch) {
  switch (ch.unicode()) {
    case 0x2013: case 0x2014: return QStringLiteral("-");
    case 0x2018: case 0x2019: return QStringLiteral("'");
    case 0x201C: case 0x201D: return QStringLiteral("\"");
    case 0x2026: return QStringLiteral("...");
    // Currency signs have no canonical decomposition, so the accent step below could not help
    // them; they need entries of their own.
    case 0x20AC: return QStringLiteral("EUR");
    case 0x00A3: return QStringLiteral("GBP");
    default: break;
  }
  // A letter with an accent as the bare letter.
  const QString bare = QString(ch).normalized(QString::NormalizationForm_D);
  // Form D splits a letter into its base and its combining marks: U+00E9 becomes "e" and U+0301,
  // two units, and gives "e". A size of 1 means that nothing was split off, as with U+00DF or
  // U+00D8, which give an empty string. The test against 0x80 also turns down bases outside ASCII,
  // such as an accented Greek letter, since the face may well lack those too.
  return bare.size() > 1 && bare[0].unicode() < 0x80 ? QString(bare[0]) : QString();
}

// Collects lines in `current` until a blank line closes the paragraph. For example, "a\n b
// c\n\n\nd" gives "a b c" and "d". An empty text, or one of blank lines alone, gives an empty
// list.
QStringList ParagraphsOf(const QString& text) {
  QStringList paragraphs;
  QString current;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // simplified() trims the ends and shrinks each inner run of white space to one space. It also
    // drops the carriage return of a Windows line ending, so such a line still counts as blank, as
    // does one holding only spaces or tabs.
    const QString trimmed = line.simplified();
    if (trimmed.isEmpty()) {
      // Several blank lines in a row, or blank lines at the start, find `current` empty and add no
      // empty paragraphs.
      if (!current.isEmpty()) paragraphs.append(current);
      current.clear();
    } else {
      current = current.isEmpty() ? trimmed : current + QLatin1Char(' ') + trimmed;
    }
  }
  // The last paragraph often has no blank line after it to close it, so it is added here; without
  // this step it would be lost.
  if (!current.isEmpty()) paragraphs.append(current);
  return paragraphs;
}

}  // namespace lexavo::pages
