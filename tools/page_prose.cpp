#include "page_prose.h"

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

template <std::size_t N>
QStringList ToList(const char* const (&paragraphs)[N]) {
  QStringList list;
  for (const char* paragraph : paragraphs) list.append(QString::fromUtf8(paragraph));
  return list;
}

}  // namespace

QStringList ProseParagraphs(int page) {
  switch (page) {
    case 1: return ToList(kPageOne);
    case 2: return ToList(kPageTwo);
    default: throw std::invalid_argument("prose page " + std::to_string(page) + " does not exist (1 or 2)");
  }
}

QString PlainStandIn(QChar ch) {
  switch (ch.unicode()) {
    case 0x2013: case 0x2014: return QStringLiteral("-");
    case 0x2018: case 0x2019: return QStringLiteral("'");
    case 0x201C: case 0x201D: return QStringLiteral("\"");
    case 0x2026: return QStringLiteral("...");
    case 0x20AC: return QStringLiteral("EUR");
    case 0x00A3: return QStringLiteral("GBP");
    default: break;
  }
  // A letter with an accent as the bare letter.
  const QString bare = QString(ch).normalized(QString::NormalizationForm_D);
  return bare.size() > 1 && bare[0].unicode() < 0x80 ? QString(bare[0]) : QString();
}

QStringList ParagraphsOf(const QString& text) {
  QStringList paragraphs;
  QString current;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.simplified();
    if (trimmed.isEmpty()) {
      if (!current.isEmpty()) paragraphs.append(current);
      current.clear();
    } else {
      current = current.isEmpty() ? trimmed : current + QLatin1Char(' ') + trimmed;
    }
  }
  if (!current.isEmpty()) paragraphs.append(current);
  return paragraphs;
}

}  // namespace lexavo::pages
