#include <gtest/gtest.h>

#include "engine/animation/animation_fixture.h"
#include "engine/tween/tweens.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

struct SequenceTest : Testing::AnimationFixture {
    SceneObject& star = scene.CreateObject("Star");
    Transform& t = star.GetTransform();
    std::vector<std::string> calls;
    float alpha = 1;

    Callback<> Note(const std::string& text) {
        return Callback<>(loop, [this, text] { calls.push_back(text); });
    }
    Tweener<float>& Alpha(float to, float duration) {
        Tweener<float>& tween = Tweens::To<float>(
            t, [this] { return alpha; }, [this](const float& v) { alpha = v; }, to, duration);
        tween.SetEase(Ease::Linear);
        return tween;
    }
    Tween& ScaleTo(float to, float duration) { return Tweens::Scale(t, to, duration).SetEase(Ease::Linear); }
};

TEST_F(SequenceTest, PlacesTweensByAppendJoinInsertAndPrependAndTellsItsLengthWhileBuilt) {
    Sequence& s = Tweens::MakeSequence(t);
    s.Append(ScaleTo(2, 1));
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    s.Join(Alpha(0, 0.5f));            // with the scale, at 0
    s.AppendInterval(0.5f);            // to 1.5
    s.Append(ScaleTo(1, 0.5f));        // 1.5 .. 2
    s.Insert(0.25f, Alpha(1, 0.25f));  // 0.25 .. 0.5
    EXPECT_FLOAT_EQ(s.Duration(), 2);
    s.Prepend(Tweens::LocalMove(t, {0, 3, 0}, 1).SetEase(Ease::Linear).OnComplete(Note("moved")));  // all 1 s later
    EXPECT_FLOAT_EQ(s.Duration(), 3);
    s.OnComplete(Note("done"));

    Seconds(0.5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 1.5f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1);
    Seconds(0.75f);  // 1.25: the scale a quarter on, the alpha a half down
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.25f);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    Seconds(0.25f);  // 1.5: the inserted alpha now brings it back up
    EXPECT_FLOAT_EQ(alpha, 1);
    Seconds(1.25f);  // 2.75
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.5f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"moved", "done"})) << "each ends once, whatever frames follow";
}

// A join goes with the last appended tween, not with the first.
TEST_F(SequenceTest, AJoinStartsWithTheLastAppendedTween) {
    Sequence& s = Tweens::MakeSequence(t);
    s.Append(Alpha(0, 1));
    s.Append(Tweens::LocalMove(t, {0, 2, 0}, 1).SetEase(Ease::Linear));
    s.Join(ScaleTo(3, 1));
    EXPECT_FLOAT_EQ(s.Duration(), 2);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1) << "waits for the second second";
    Seconds(1);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 2);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 1);
}

// A join after a prepend goes with the prepended tween, at the start.
TEST_F(SequenceTest, AJoinAfterAPrependStartsWithIt) {
    Sequence& s = Tweens::MakeSequence(t);
    s.Append(Alpha(0, 1));
    s.Prepend(Tweens::LocalMove(t, {0, 3, 0}, 1).SetEase(Ease::Linear));
    s.Join(ScaleTo(2, 1));
    EXPECT_FLOAT_EQ(s.Duration(), 2);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.5f);
    EXPECT_FLOAT_EQ(alpha, 1) << "the appended tween waits its turn";
}

TEST_F(SequenceTest, HooksRunEachTimeTheTimelinePassesThemEitherWay) {
    Sequence& s = Tweens::MakeSequence(t);
    s.AppendCallback(Note("start"));
    s.Append(ScaleTo(2, 1));
    s.InsertCallback(0.5f, Note("middle"));
    s.AppendCallback(Note("end"));
    s.SetAutoKill(false);
    // One long frame passes all three, in order.
    Frames(1, Millis(1500));
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "middle", "end"}));
    calls.clear();
    s.PlayBackwards();
    Seconds(0.75f);
    EXPECT_EQ(calls, (std::vector<std::string>{"middle"}));
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.25f);
    s.Rewind();  // a jump: no hooks
    Seconds(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"middle"}));
    s.Kill();
}

TEST_F(SequenceTest, OneLongFrameAcrossLapsPassesEveryLapsHooksEitherWay) {
    for (LoopType loops : {LoopType::Restart, LoopType::Yoyo}) {
        calls.clear();
        t.SetLocalScale(Vec3(1));
        Sequence& s = Tweens::MakeSequence(t);
        s.Append(ScaleTo(2, 2));
        s.InsertCallback(0.5f, Note("early"));
        s.InsertCallback(1.5f, Note("late"));
        s.SetLoops(2, loops);
        s.SetAutoKill(false);
        Frames(1, Millis(4000));
        const bool yoyo = loops == LoopType::Yoyo;
        EXPECT_EQ(calls, (yoyo ? std::vector<std::string>{"early", "late", "late", "early"}
                               : std::vector<std::string>{"early", "late", "early", "late"}));
        calls.clear();
        s.PlayBackwards();
        Frames(1, Millis(4000));
        EXPECT_EQ(calls, (yoyo ? std::vector<std::string>{"early", "late", "late", "early"}
                               : std::vector<std::string>{"late", "early", "late", "early"}));
        EXPECT_FLOAT_EQ(t.LocalScale().x, 1);
        s.Kill();
    }
}

TEST_F(SequenceTest, AFrameEndingOnAHookRunsItOnceAndTheNextFrameNotAgain) {
    Sequence& s = Tweens::MakeSequence(t);
    s.AppendCallback(Note("start"));
    s.Append(ScaleTo(2, 1));
    s.InsertCallback(0.5f, Note("middle"));
    Frames(1, Millis(500));
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "middle"}));
    Frames(1, Millis(250));
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "middle"}));
}

TEST_F(SequenceTest, KillingWithCompleteRunsTheCompletionActionsOnce) {
    Sequence& s = Tweens::MakeSequence(t);
    s.Append(ScaleTo(3, 1));
    s.AppendCallback(Note("halfway hook"));
    s.Append(Alpha(0, 1));
    s.OnComplete(Note("complete")).OnKill(Note("kill"));
    Seconds(0.5f);
    s.Kill(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_FLOAT_EQ(t.LocalScale().x, 3);
    EXPECT_FLOAT_EQ(alpha, 0);

    // Killed, it kills its tweens too, each telling its own kill hook.
    calls.clear();
    Sequence& other = Tweens::MakeSequence(t);
    Ref<Tween> inner(Alpha(1, 1).OnKill(Note("inner kill")));
    other.Append(*inner);
    other.OnKill(Note("kill"));
    Seconds(0.5f);
    other.Kill();
    EXPECT_EQ(calls, (std::vector<std::string>{"kill", "inner kill"}));
    EXPECT_FALSE(inner);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackAndRestartLoopsFromItsStart) {
    Sequence& s = Tweens::MakeSequence(t);
    s.Append(ScaleTo(2, 0.5f));
    s.Append(ScaleTo(4, 0.5f));
    s.SetLoops(2, LoopType::Yoyo);
    Seconds(1.25f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 3);
    Seconds(0.75f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1);

    alpha = 0;
    Sequence& again = Tweens::MakeSequence(t);
    again.Append(Alpha(1, 1));
    again.AppendCallback(Note("lap"));
    again.SetLoops(3);
    Seconds(2.5f);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"lap", "lap"}));
}

TEST_F(SequenceTest, ATweenWhoseObjectDiesDropsOutAndTheRestPlayOn) {
    SceneObject& spark = scene.CreateObject("Spark");
    Sequence& s = Tweens::MakeSequence(t);
    s.Append(Tweens::Scale(spark.GetTransform(), 2, 1));
    s.Join(ScaleTo(3, 1));
    s.OnComplete(Note("done"));
    Seconds(0.5f);
    spark.Destroy();
    Seconds(1);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

// A sequence whose owner dies goes quietly and takes its tweens with it at once: they are over,
// write no more, run no kill hooks, and leave nothing running.
TEST_F(SequenceTest, ASequenceWhoseOwnerDiesTakesItsTweensWithIt) {
    for (const bool touched : {false, true}) {
        SceneObject& holder = scene.CreateObject("Holder");
        Sequence& s = Tweens::MakeSequence(holder.GetTransform());
        Tween& scale = ScaleTo(3, 2).OnKill(Note("scale killed"));
        s.Append(scale);
        s.Append(Alpha(0, 1));
        s.OnKill(Note("sequence killed"));
        t.SetLocalScale({1, 1, 1});
        Seconds(0.5f);
        EXPECT_FLOAT_EQ(t.LocalScale().x, 1.5f) << touched;
        holder.DestroyNow();
        if (touched) {
            // Asked to complete after its owner died, it goes there and then, with its tweens.
            s.Complete();
            EXPECT_FALSE(s.IsActive());
            EXPECT_FALSE(scale.IsActive());
        }
        Seconds(0.5f);
        EXPECT_FLOAT_EQ(t.LocalScale().x, 1.5f) << touched;
        EXPECT_EQ(Tweens::RunnerOf(t).Count(), 0u) << touched;
        EXPECT_TRUE(calls.empty()) << touched;
    }
}

// A tween of a sequence writes no more once it has ended or was killed, while the rest plays on:
// a value set after its end stays.
TEST_F(SequenceTest, ATweenOfASequenceThatEndedOrWasKilledWritesNoMore) {
    Sequence& s = Tweens::MakeSequence(t);
    Tween& fade = Alpha(0, 2);
    s.Append(fade);
    s.Join(ScaleTo(3, 2));
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(alpha, 0.75f);
    fade.Kill();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(alpha, 0.75f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 2);
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(alpha, 0.75f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 3);

    Sequence& longer = Tweens::MakeSequence(t);
    longer.Append(Alpha(0, 1));
    longer.Append(ScaleTo(1, 2));
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(alpha, 0);
    alpha = 5;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(alpha, 5) << "the fade is over";
    EXPECT_FLOAT_EQ(t.LocalScale().x, 2);
}

TEST_F(SequenceTest, ATweenCanJoinOnlyOneSequenceBeforeItStarts) {
    Tween& scale = ScaleTo(2, 1);
    Sequence& first = Tweens::MakeSequence(t);
    Sequence& second = Tweens::MakeSequence(t);
    second.SetAutoKill(false);  // an empty sequence completes at once
    first.Append(scale);
    second.Append(scale);  // refused with a warning
    EXPECT_FLOAT_EQ(second.Duration(), 0);
    Tween& running = ScaleTo(1, 1);
    Tick(1);
    second.Append(running);
    EXPECT_FLOAT_EQ(second.Duration(), 0);
    EXPECT_TRUE(Testing::LogContains("cannot join a sequence"));
}

// A tween set to loop for ever plays once inside a sequence, with a warning, so that the sequence
// still ends; a tween with a count of loops plays them all.
TEST_F(SequenceTest, ATweenLoopingForEverPlaysOnceInASequence) {
    Sequence& s = Tweens::MakeSequence(t);
    s.Append(ScaleTo(2, 1).SetLoops(-1));
    s.Append(Alpha(0, 1).SetLoops(2));
    EXPECT_TRUE(Testing::LogContains("a tween inside a sequence cannot loop for ever: it plays once"));
    EXPECT_FLOAT_EQ(s.Duration(), 3);
    s.OnComplete(Note("done"));
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 2) << "the scale is over";
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    Seconds(1.75f);
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

}  // namespace
}  // namespace Zestory
