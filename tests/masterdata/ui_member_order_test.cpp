// Surnames written in lower case or with an umlaut take their German place in the member
// window's list, and the search finds them as a German types them.
#include "member_fixture.h"

#include "frame/ui/cursor_grid.h"
#include "masterdata/ui/tf_stamm_mitglied_pflegen.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace lumo::test {
namespace {

using masterdata::ui::TFStammMitgliedPflegen;

class MemberOrderTest : public MemberTest {
protected:
    QStringList gridNames()
    {
        QStringList names;
        auto* m = w->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r) names << m->index(r, 0).data().toString();
        return names;
    }
    // Types into the search field key by key, umlauts too, after clearing it.
    QString search(const QString& text)
    {
        QLineEdit* field = w->searchField();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        for (QChar c : text) {
            if (c.unicode() < 128) QTest::keyClick(field, c.toLatin1());
            else QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        const auto idx = w->grid()->currentIndex();
        return idx.isValid() ? w->grid()->model()->index(idx.row(), 0).data().toString() : QString();
    }
    std::unique_ptr<TFStammMitgliedPflegen> w;
};

TEST_F(MemberOrderTest, LowerCaseAndUmlautSurnamesSortAndSearchTheGermanWay)
{
    for (const char* n : {"Zander", "müller", "Adler", "Özdemir", "Becker", "Mayer", "Nagel"}) addPerson({.name = n});
    w = std::make_unique<TFStammMitgliedPflegen>(db, dialogs);
    ASSERT_TRUE(w->prepare()) << dialogs.transcript();
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    EXPECT_EQ(gridNames(), (QStringList{"Adler", "Becker", "Mayer", "müller", "Nagel", "Özdemir", "Zander"}));

    struct Case { const char* typed; const char* found; };
    const Case cases[] = {{"Mü", "müller"}, {"MU", "müller"}, {"mül", "müller"}, {"Ö", "Özdemir"},
                          {"oz", "Özdemir"}, {"n", "Nagel"}, {"z", "Zander"}};
    for (const auto& c : cases) EXPECT_EQ(search(QString::fromUtf8(c.typed)), QString::fromUtf8(c.found)) << c.typed;
    EXPECT_EQ(w->edit("Name")->text(), "Zander");
    w->logic().cancel();
}

}  // namespace
}  // namespace lumo::test
