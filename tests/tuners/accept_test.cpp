// Accepting a fitted constant: the first record of the source run database (plain SQL),
// the constant in memory (the next new run's TS ratio, the next Calculate's predicted
// ET), and the texts and modes under which nothing is stored.
#include <functional>
#include <string>

#include "calc/numbers.h"
#include "calc/performance.h"
#include "tunerfixture.h"
#include "tuners/predtuner.h"

using namespace tunertest;

namespace {

// Two runs in "Runs", whose first record carries the constants 0.05 (TS ratio) and 0.2 (ET
// exponent). Tests compare against these two to tell whether an Accept stored something.
class AcceptTest : public TunerTest {
protected:
    void SetUp() override {
        TunerTest::SetUp();
        // The quarter given here is replaced by 10.48 below. With its empty class, run 2 enters
        // the exponent fit without a throttle stop correction, as the second record of the worked
        // example in fits_test.cpp does.
        RunFields r2 = tunerRun(2, "2026-05-11", "10.30", "1.00", "1.00");
        r2["class"] = "";
        r2["prevet"] = "10.6";
        r2["prevhcf"] = "1.03";
        r2["predet"] = "10.5385";
        r2["quarter"] = "10.48";
        RunFields r1 = tunerRun(1, "2026-05-10", "10.55", "1.02", "1.20");
        // Run 1 goes in first because the constants are read from the record with the lowest
        // rowid.
        openWith({{"Runs", {r1, r2}, 0.05f, 0.2f}});
    }
    // The tuning constants of the first record, as single-precision numbers (SQLite's
    // 15 digits give a float back exactly).
    std::pair<float, float> stored() {
        // Reads the record by plain SQL, past the sheet and its memory. Both fields must hold a
        // value, since the optionals are dereferenced unchecked.
        const auto row = sql("SELECT tscalcd, predcalcd FROM Runs ORDER BY rowid LIMIT 1")[0];
        return {std::stof(*row[0]), std::stof(*row[1])};
    }
    // Leaves a TS tuner that has imported all runs and calculated a ratio, ready for Accept. The
    // order matters: the fit needs the records and the index. The closing messages() call takes
    // away what was shown so far, so a test sees the messages of its own steps.
    QWidget* fittedTs() {
        QWidget* win = openTs();
        trigger("all");
        typeIn(win, "index", "10.5");
        clickIn(win, "tscalc");
        messages();
        return win;
    }
};

TEST_F(AcceptTest, RatioGoesToTheFirstRecordAndIntoTheNextNewRun) {
    QWidget* win = fittedTs();
    EXPECT_TRUE(in(win, "tstunerexport")->isVisible());
    typeIn(win, "ratiocalc", "0.03");
    // Moves the sheet off its last run, so that finding run 2 shown after Accept proves the sheet
    // went there again.
    click("navfirst");
    clickIn(win, "tstunerexport");
    EXPECT_TRUE(messages().isEmpty()) << "no message confirms";
    EXPECT_EQ(stored().first, 0.03f);
    EXPECT_EQ(stored().second, 0.2f) << "the other constant stays";
    // count() of a column skips nulls, so 1 means that no other record was given a constant.
    EXPECT_EQ(*sql("SELECT count(tscalcd) FROM Runs")[0][0], "1") << "the first record only";
    EXPECT_EQ(sheet_->tsRatioConstant(), 0.03f);
    EXPECT_EQ(text("run"), "2") << "the sheet shows its last run";
    EXPECT_EQ(*sql("SELECT tsratio FROM Runs WHERE run = 2")[0][0], "0.03")
        << "existing runs keep their ratio";
    trigger("add");
    EXPECT_EQ(text("tsratio"), "0.03");
}

TEST_F(AcceptTest, TheFittedRatioAsShown) {
    QWidget* win = fittedTs();
    // Read before Accept, because the stored value must be the number of the text in the box, not
    // a fitted number with more digits.
    const QString shown = textIn(win, "ratiocalc");
    // The status line says what the import took, not yet what was accepted.
    EXPECT_FALSE(textIn(win, "acceptednote").startsWith(QStringLiteral("Accepted")));
    clickIn(win, "tstunerexport");
    EXPECT_EQ(stored().first, std::stof(shown.toStdString()));
    // Said beside the keys, not in a box to close.
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(in(win, "acceptednote")->isHidden());
    EXPECT_EQ(textIn(win, "acceptednote"),
              QStringLiteral("Accepted: the Throttle Stop Ratio is now ") + shown);
}

// The four texts are an empty one, one without a number, a number with something after it, and
// 1e50, which is a number but lies beyond single precision. Each must give the same message and
// leave both the record and the constant in memory at 0.05.
TEST_F(AcceptTest, ARatioTextThatIsNoNumberStoresNothing) {
    QWidget* win = fittedTs();
    for (const QString& bad :
         {QString(), QStringLiteral("abc"), QStringLiteral("0.03x"), QStringLiteral("1e50")}) {
        typeIn(win, "ratiocalc", bad);
        clickIn(win, "tstunerexport");
        EXPECT_EQ(messages(), (QList<ui::ShownMessage>{
                                  plain("The Throttle Stop Ratio in the box is not a number, so it "
                                        "cannot be accepted. The stored ratio is unchanged.")}))
            << bad.toStdString();
        EXPECT_EQ(stored().first, 0.05f);
        EXPECT_EQ(sheet_->tsRatioConstant(), 0.05f);
    }
}

// The tuner window stays open while the sheet goes into EDIT, so Accept can still be clicked and
// has to refuse by itself.
TEST_F(AcceptTest, NothingIsStoredWhileTheSheetIsInEdit) {
    QWidget* win = fittedTs();
    trigger("view");
    trigger("edit");
    clickIn(win, "tstunerexport");
    EXPECT_EQ(messages(), (QList<ui::ShownMessage>{plain(
                              "The run sheet is in EDIT mode. Save or cancel the edits first, "
                              "then accept the value again.")}));
    click("canceledits");
    EXPECT_EQ(stored().first, 0.05f);
    EXPECT_EQ(sheet_->tsRatioConstant(), 0.05f);
    EXPECT_FALSE(textIn(win, "acceptednote").startsWith(QStringLiteral("Accepted")))
        << "nothing was accepted";
}

TEST_F(AcceptTest, ExponentGoesToTheFirstRecordAndIntoTheNextCalculate) {
    QWidget* win = openPred();
    trigger("all");
    EXPECT_TRUE(in(win, "exponenttoaccept")->isHidden()) << "before Calculate";
    clickIn(win, "predcalc");
    ASSERT_TRUE(messages().isEmpty());
    // Dereferenced without a check, which is why the ASSERT above must first establish that
    // Calculate ran without a message.
    const float k = *static_cast<tuners::PredictionTuner*>(win)->pendingExponent();
    EXPECT_EQ(calc::sevenDigitText(k), "0.2726168");
    // The racer sees what Accept will store before accepting it.
    EXPECT_FALSE(in(win, "exponenttoaccept")->isHidden());
    // Four decimals are for reading; the comparison with k below shows that the whole
    // single-precision number is stored, not 0.2726.
    EXPECT_EQ(textIn(win, "exponenttoaccept"), QStringLiteral("Exponent to accept: 0.2726"));
    clickIn(win, "predtunerexport");
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(textIn(win, "acceptednote"),
              QStringLiteral("Accepted: the ET prediction exponent is now 0.2726"));
    EXPECT_EQ(stored().second, k);
    EXPECT_EQ(stored().first, 0.05f);
    EXPECT_EQ(sheet_->predExponentConstant(), k);

    trigger("add");
    for (auto [field, value] : {std::pair{"pressmb", "1000"},
                                {"tempc", "20"},
                                {"humid", "50"},
                                {"prevhcf", "1.02"},
                                {"prevet", "10.5"}})
        type(field, value);
    click("calc");
    // The same five texts as typed into the sheet, with the accepted exponent, go to the pure
    // calculation. Its predicted ET is what the sheet must show if Calculate took the new constant
    // from memory.
    calc::CalcInputs in{"1000", "20", "50", "1.02", "10.5", "", "", "", k};
    std::string want;
    for (const auto& w : calc::calculate(in).writes)
        if (w.field == "predet")
            want = w.text;
    EXPECT_EQ(text("predet").toStdString(), want);
    in.k = 0.2f;
    std::string before;
    for (const auto& w : calc::calculate(in).writes)
        if (w.field == "predet")
            before = w.text;
    EXPECT_NE(want, before) << "the example tells the two exponents apart";
}

TEST_F(AcceptTest, AcceptWritesTheRunDatabaseBoundToTheSheet) {
    QWidget* win = openPred();
    trigger("all");
    clickIn(win, "predcalc");
    trigger("view"); // the menus come on while the tuner is open
    // The new database starts with an exponent of 0.5, so finding the fitted value in it can come
    // from nothing but Accept. The fit itself was made from the records of "Runs".
    db_->createRunDatabase("Other", 0.01f, 0.5f);
    sheet_->addRunDatabaseEntry("Other");
    trigger("mnudb(1)");
    clickIn(win, "predtunerexport");
    EXPECT_EQ(stored().second, 0.2f) << "Runs is no longer bound";
    const auto other = sql("SELECT predcalcd FROM Other ORDER BY rowid LIMIT 1")[0];
    EXPECT_EQ(std::stof(*other[0]), *static_cast<tuners::PredictionTuner*>(win)->pendingExponent());
}

// Each kind keeps its constant in the run field its row names, and no other.
TEST_F(AcceptTest, EachKindStoresInTheFieldItsRowNames) {
    const auto& kinds = app::kTunerKinds;
    // The one fit step of each kind that makes its Accept store something.
    const std::function<void(QWidget*)> fit[] = {[&](QWidget* win) {
                                                     typeIn(win, "index", "10.5");
                                                     clickIn(win, "tscalc");
                                                     typeIn(win, "ratiocalc", "0.0625");
                                                     clickIn(win, "tstunerexport");
                                                 },
                                                 [&](QWidget* win) {
                                                     clickIn(win, "predcalc");
                                                     clickIn(win, "predtunerexport");
                                                 }};
    // Checks the number of steps, not their order: a new kind needs its step at the same index as
    // its row in kTunerKinds.
    static_assert(std::size(fit) == app::kTunerKinds.size());
    // Reads the constants in the order of the kinds, so column c belongs to kinds[c].
    auto constants = [&] {
        std::string fields;
        for (const auto& k : kinds)
            fields += (fields.empty() ? "" : ", ") + std::string(k.constant);
        return sql("SELECT " + fields + " FROM Runs ORDER BY rowid LIMIT 1")[0];
    };
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(std::string(kinds[k].table));
        // Read anew on each turn, because the constant stored for an earlier kind stays changed
        // and must count as the starting point for the next one.
        const auto before = constants();
        trigger(std::string(kinds[k].menu.objectName).c_str());
        QWidget* win = controller_->window(k);
        ASSERT_NE(win, nullptr);
        trigger("all");
        fit[k](win);
        messages();
        const auto after = constants();
        // Compares every column: the one of the kind just accepted must differ and the others must
        // not. The values accepted therefore have to differ from the starting ones, as 0.0625 does
        // from 0.05.
        for (std::size_t c = 0; c < kinds.size(); ++c)
            EXPECT_EQ(after[c] != before[c], c == k) << kinds[c].constant;
        win->close();
    }
}

} // namespace
