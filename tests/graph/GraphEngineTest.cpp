// The curve engine: coalescing, dropped requests, requests during a run, stopping.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "graph/Graph.h"
#include "graph/GraphEngine.h"
#include "model/ParametricFunction.h"
#include "platform/CorvanixError.h"
#include "platform/Event.h"
#include "support/TestDeadline.h"

namespace {

// Counts what the engine runs; an update can be held at a gate until the test opens it.
class CountingCurve : public CHf_Graph {
  public:
    CountingCurve(CHf_GraphEngine* engine, const GraphMapping* mapping)
        : CHf_Graph(nullptr, mapping, engine, HandleShape::Square) {}
    void Update() override {
        ++updates;
        running.Set();
        if (holdUpdates) gate.Wait();
    }
    void Glide() override {
        busyDuringGlide = IsBusy();
        ++glides;
    }

    std::atomic<int> updates{0};
    std::atomic<int> glides{0};
    std::atomic<bool> busyDuringGlide{false};
    // Written by the test body while the engine thread reads it in Update.
    std::atomic<bool> holdUpdates{false};
    Event running{false, false};
    Event gate{true, false};
};

class GraphEngineTest : public ::testing::Test {
  protected:
    // Occupies the worker with a held update of `blocker`, so requests pile up behind it.
    void HoldWorker() {
        blocker.gate.Reset();
        blocker.holdUpdates = true;
        engine->RequestUpdate(&blocker);
        ASSERT_TRUE(blocker.running.WaitFor(TEST_DEADLINE));
    }
    void ReleaseWorker() { blocker.gate.Set(); }
    // The engine stops before the curves it may still point at are deleted.
    void TearDown() override {
        ReleaseWorker();
        engine->Stop();
    }

    GraphMapping mapping;
    std::unique_ptr<CHf_GraphEngine> engine = std::make_unique<CHf_GraphEngine>();
    CountingCurve blocker{engine.get(), &mapping};
    CountingCurve curve{engine.get(), &mapping};
};

TEST_F(GraphEngineTest, TenUpdatesBeforeTheWorkerRunsGiveOne) {
    HoldWorker();
    for (int i = 0; i < 10; ++i) engine->RequestUpdate(&curve);
    EXPECT_EQ(engine->GetPendingState(&curve), CHf_GraphEngine::PENDING_UPDATE);
    EXPECT_FALSE(curve.GetDoneEvent().IsSet());
    ReleaseWorker();
    ASSERT_TRUE(curve.GetDoneEvent().WaitFor(TEST_DEADLINE));
    engine->Stop();
    EXPECT_EQ(curve.updates, 1);
    EXPECT_EQ(engine->GetPendingState(&curve), CHf_GraphEngine::PENDING_NONE);
}

TEST_F(GraphEngineTest, AGlideWhileAnUpdateIsPendingIsDropped) {
    HoldWorker();
    engine->RequestUpdate(&curve);
    engine->RequestGlide(&curve);
    ReleaseWorker();
    ASSERT_TRUE(curve.GetDoneEvent().WaitFor(TEST_DEADLINE));
    engine->Stop();
    EXPECT_EQ(curve.updates, 1);
    EXPECT_EQ(curve.glides, 0);
}

TEST_F(GraphEngineTest, ARequestDuringARunIsServedOnceMore) {
    HoldWorker();
    // The blocker's own update is running: its entry is clear, so this one queues again.
    engine->RequestUpdate(&blocker);
    EXPECT_EQ(engine->GetPendingState(&blocker), CHf_GraphEngine::PENDING_UPDATE);
    blocker.holdUpdates = false;
    ReleaseWorker();
    engine->RequestGlide(&curve);  // queued behind, so its done event follows the blocker's
    ASSERT_TRUE(curve.GetDoneEvent().WaitFor(TEST_DEADLINE));
    engine->Stop();
    EXPECT_EQ(blocker.updates, 2);
    EXPECT_EQ(curve.glides, 1);
    EXPECT_TRUE(curve.busyDuringGlide);
    EXPECT_FALSE(curve.IsBusy());
}

TEST_F(GraphEngineTest, StopJoinsAndReleasesWhatIsStillQueued) {
    HoldWorker();
    engine->RequestUpdate(&curve);
    // Stop waits for the update in hand: let that finish once Stop has begun.
    std::thread stopper([this] { engine->Stop(); });
    const auto deadline = std::chrono::steady_clock::now() + TEST_DEADLINE;
    while (engine->IsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ReleaseWorker();
    stopper.join();
    EXPECT_EQ(curve.updates, 0);
    EXPECT_TRUE(curve.GetDoneEvent().IsSet());
    EXPECT_EQ(engine->GetPendingState(&curve), CHf_GraphEngine::PENDING_NONE);
    // After Stop nothing is queued any more.
    engine->RequestUpdate(&curve);
    EXPECT_EQ(engine->GetPendingState(&curve), CHf_GraphEngine::PENDING_NONE);
}

TEST(CurveBinding, WithoutAFunctionRequestsDoNothingAndGetFunctionThrows) {
    GraphMapping mapping;
    CHf_GraphEngine engine;
    CountingCurve curve(&engine, &mapping);
    curve.RequestUpdate();
    curve.RequestGlide();
    EXPECT_EQ(engine.GetPendingState(&curve), CHf_GraphEngine::PENDING_NONE);
    try {
        curve.GetFunction();
        FAIL() << "GetFunction did not throw";
    } catch (const CorvanixError& e) {
        EXPECT_STREQ(e.what(), "non-assigned DSP function for CHf_Graph");
    }
    engine.Stop();
}

TEST(CurveBinding, BindingRequestsAnUpdate) {
    GraphMapping mapping;
    CHf_GraphEngine engine;
    CountingCurve curve(&engine, &mapping);
    CParametricFunction band;
    curve.SetFunction(&band);
    ASSERT_TRUE(curve.GetDoneEvent().WaitFor(TEST_DEADLINE));
    engine.Stop();
    EXPECT_EQ(curve.updates, 1);
    EXPECT_EQ(curve.GetFunction(), &band);
}

TEST_F(GraphEngineTest, RebindingDropsTheQueuedRequestWithoutWaiting) {
    CParametricFunction first;
    CParametricFunction second;
    HoldWorker();
    curve.SetFunction(&first);  // its update queues behind the held one
    ASSERT_EQ(engine->GetPendingState(&curve), CHf_GraphEngine::PENDING_UPDATE);
    // The worker is still held: a binding that waited for it would not return before the
    // test lets it go, and one that gave up would keep the old function.
    curve.SetFunction(&second);
    EXPECT_EQ(curve.GetFunction(), &second);
    EXPECT_EQ(engine->GetPendingState(&curve), CHf_GraphEngine::PENDING_UPDATE);
    ReleaseWorker();
    ASSERT_TRUE(curve.GetDoneEvent().WaitFor(TEST_DEADLINE));
    engine->Stop();
    EXPECT_EQ(curve.updates, 1);  // the one for the new binding; the dropped one never ran
}

TEST_F(GraphEngineTest, ACancelledCurveInHandIsDoneOnlyWhenItsRequestEnds) {
    HoldWorker();
    engine->RequestUpdate(&blocker);  // queued again behind the held run
    engine->Cancel(&blocker);
    EXPECT_EQ(engine->GetPendingState(&blocker), CHf_GraphEngine::PENDING_NONE);
    EXPECT_TRUE(engine->IsInHand(&blocker));
    EXPECT_FALSE(blocker.GetDoneEvent().IsSet());
    engine->Cancel(&curve);  // nothing queued: done at once
    EXPECT_TRUE(curve.GetDoneEvent().IsSet());
    ReleaseWorker();
    ASSERT_TRUE(blocker.GetDoneEvent().WaitFor(TEST_DEADLINE));
    engine->Stop();
    EXPECT_EQ(blocker.updates, 1);  // the cancelled request was not served
}

TEST_F(GraphEngineTest, WhatIsKeptGoesWhenTheRequestInHandHasBeenServed) {
    auto idle = std::make_shared<int>(0);
    std::weak_ptr<int> idleWatch = idle;
    engine->KeepUntilServed(std::move(idle));
    EXPECT_TRUE(idleWatch.expired());  // nothing in hand: let go at once

    HoldWorker();
    auto kept = std::make_shared<int>(1);
    std::weak_ptr<int> keptWatch = kept;
    engine->KeepUntilServed(std::move(kept));
    EXPECT_FALSE(keptWatch.expired());
    ReleaseWorker();
    const auto deadline = std::chrono::steady_clock::now() + TEST_DEADLINE;
    while (!keptWatch.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(keptWatch.expired());

    HoldWorker();
    auto atStop = std::make_shared<int>(2);
    std::weak_ptr<int> atStopWatch = atStop;
    engine->KeepUntilServed(std::move(atStop));
    std::thread stopper([this] { engine->Stop(); });
    while (engine->IsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ReleaseWorker();
    stopper.join();
    EXPECT_TRUE(atStopWatch.expired());
}

}  // namespace

namespace {

// Stores flat responses of alternating level, so a torn copy would mix two levels.
class AlternatingCurve : public CHf_Graph {
  public:
    explicit AlternatingCurve(const GraphMapping* mapping)
        : CHf_Graph(nullptr, mapping, nullptr, HandleShape::Square) {}
    void Store(double magnitude) {
        ResponseArray response;
        response.fill(Complex(magnitude, 0.0));
        StoreResponse(response);
    }
};

TEST(CurvePoints, APaintNeverSeesAHalfWrittenCurve) {
    GraphMapping mapping;
    mapping.y0 = 100.0;
    mapping.yscale = -4.0;
    AlternatingCurve curve(&mapping);
    curve.Init();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) curve.Store(i % 2 ? 10.0 : 1.0);
    });
    int torn = 0;
    for (int read = 0; read < 2000; ++read) {
        const CurvePoints points = curve.GetPoints();
        for (const QPoint& p : points)
            if (p.y() != points[0].y()) {
                ++torn;
                break;
            }
    }
    stop = true;
    writer.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
