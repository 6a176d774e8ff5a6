// Tasks with children: composites run several children, decorators change what one child answers.
//
//   Sequence          children in order while they succeed; Success when all did, Failure at the first
//                     failure (an empty one succeeds)
//   Selector          children in order until one succeeds; Failure when all failed (an empty one fails)
//   Parallel          every child each tick; Failure as soon as one fails (the others are interrupted),
//                     Success when all succeeded
//   ParallelSelector  every child each tick; Success as soon as one succeeds (the others are
//                     interrupted), Failure when all failed
//   ParallelComplete  every child each tick; ends as soon as any child ends, with that child's answer
//                     (the others are interrupted); a race such as a click against a timeout
//   Inverter          Success and Failure swapped
//   ReturnSuccess / ReturnFailure   the child's Success or Failure replaced by that answer
//   Repeater          the child `count` times (or for ever with `repeatForever`); with `endOnFailure`
//                     a failure ends it with Failure; Success after the last round
//   UntilSuccess / UntilFailure     the child again until it answers that
// Repeating decorators start the next round at the next tick, so a loop never holds up the frame.
#pragma once

#include <vector>

#include "engine/bt/task.h"

namespace engine::bt {

class Composite : public Task {
public:
    int MaxChildren() const override { return -1; }
};

class Decorator : public Task {
public:
    int MaxChildren() const override { return 1; }
};

// Runs its children one after the other while they answer `goOn`; answers the first other answer, or
// `goOn` when every child gave it.
class OrderedComposite : public Composite {
protected:
    explicit OrderedComposite(TaskStatus goOn) : goOn_(goOn) {}
    void OnStart() override { current_ = 0; }
    TaskStatus OnUpdate() override;

private:
    TaskStatus goOn_;
    size_t current_ = 0;
};

class Sequence : public OrderedComposite {
public:
    Sequence() : OrderedComposite(TaskStatus::Success) {}
};

class Selector : public OrderedComposite {
public:
    Selector() : OrderedComposite(TaskStatus::Failure) {}
};

// Runs every child each tick; a child answering `decisive` ends it at once with that answer (the others
// are interrupted), else it ends with the other answer once every child has answered.
class ParallelComposite : public Composite {
protected:
    explicit ParallelComposite(TaskStatus decisive) : decisive_(decisive) {}
    void OnStart() override;
    TaskStatus OnUpdate() override;

private:
    TaskStatus decisive_;
    std::vector<TaskStatus> results_;
};

class Parallel : public ParallelComposite {
public:
    Parallel() : ParallelComposite(TaskStatus::Failure) {}
};

class ParallelSelector : public ParallelComposite {
public:
    ParallelSelector() : ParallelComposite(TaskStatus::Success) {}
};

class ParallelComplete : public Composite {
protected:
    TaskStatus OnUpdate() override;
};

class Inverter : public Decorator {
protected:
    TaskStatus OnUpdate() override;
};

class ReturnSuccess : public Decorator {
protected:
    TaskStatus OnUpdate() override;
};

class ReturnFailure : public Decorator {
protected:
    TaskStatus OnUpdate() override;
};

class Repeater : public Decorator {
public:
    int count = 1;
    bool repeatForever = false;
    bool endOnFailure = false;

    int rounds() const { return rounds_; }

protected:
    void OnStart() override { rounds_ = 0; }
    TaskStatus OnUpdate() override;

private:
    int rounds_ = 0;
};

class UntilSuccess : public Decorator {
protected:
    TaskStatus OnUpdate() override;
};

class UntilFailure : public Decorator {
protected:
    TaskStatus OnUpdate() override;
};

}  // namespace engine::bt
