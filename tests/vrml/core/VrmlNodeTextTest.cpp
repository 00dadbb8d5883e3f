/*
 * Checks the text nodes are written as, both as VRML and as simple chain records. A write pass of
 * the scene decides whether a node is written in full or by reference: the first visit in a pass
 * gives the DEF with its body, later ones a USE. The tests therefore start a pass, print one or
 * more nodes into a stream and compare the whole text, spaces included. A node without a scene has
 * no pass and relies on a separate check against containing itself.
 */
#include "CoreTestSupport.h"

#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class NodeTextTest : public ::testing::Test {
protected:
  void SetUp() override { installTestHooks(); }

  // A write pass of the scene over the nodes, one per line.
  std::string writePass(std::initializer_list<const VrmlNode*> nodes) {
    // Must come before the nodes are printed: a new pass makes those written earlier count as
    // unwritten. Without it a second call would give USE where the full text is expected.
    scene.nextWritePass();
    std::ostringstream s;
    for (const VrmlNode* n : nodes) {
      n->printNode(s, 0);
      s << '\n';
    }
    return s.str();
  }

  CapturedMessages messages;
  // Scene and scope belong to the fixture and so outlive the nodes held inside a test body.
  VrmlScene scene;
  VrmlDefScope scope;
};

TEST_F(NodeTextTest, AFieldIsLeftOutOnlyWhenItEqualsItsDefaultAndItsStartValue) {
  // collide is declared FALSE but a new node starts TRUE: left out, either
  // value would read back as the other one, so both are written. translation
  // is declared and starts 0 0 0.
  const struct {
    bool collide;
    float x;
    const char* text;
  } kCases[] = {
      {true, 0, "Transform {\n  collide TRUE\n}\n"},
      {false, 0, "Transform {\n  collide FALSE\n}\n"},
      {false, 1, "Transform {\n  translation 1 0 0\n  collide FALSE\n}\n"},
  };
  for (const auto& c : kCases) {
    Held<TestTransform> t(new TestTransform(&scene));
    t->collide.setValue(c.collide);
    t->translation.setValue(c.x, 0, 0);
    EXPECT_EQ(writePass({t.get()}), c.text);
  }
}

TEST_F(NodeTextTest, DefOnceThenUseWithinAPassAndAgainInTheNext) {
  Held<TestTransform> group(new TestTransform(&scene));
  auto* shared = new TestTransform(&scene);
  shared->assignDefName("S", &scope);
  shared->collide.setValue(false);
  group->collide.setValue(false);
  // The same node sits in two fields. children is written before proxy, so the full text falls
  // there and proxy gets the USE.
  group->children.append(shared);
  group->proxy.setValue(shared);
  const std::string expected =
      "Transform {\n"
      "  children DEF S Transform {\n"
      "      collide FALSE\n"
      "    }\n"
      "  proxy USE S\n"
      "  collide FALSE\n"
      "}\n";
  EXPECT_EQ(writePass({group.get()}), expected);
  // The next pass writes the node in full again at its first reference.
  EXPECT_EQ(writePass({group.get()}), expected);
  EXPECT_TRUE(messages.warnings.empty());
}

TEST_F(NodeTextTest, ANodeAddedAfterEarlierWritesIsStillWrittenOncePerPass) {
  writePass({});
  writePass({});
  // The scene has already counted two passes when this node is made. It must not look as if one of
  // them had written it.
  Held<TestTransform> late(new TestTransform(&scene));
  late->assignDefName("Late", &scope);
  late->collide.setValue(false);
  EXPECT_EQ(writePass({late.get(), late.get()}), "DEF Late Transform {\n  collide FALSE\n}\nUSE Late\n");
}

TEST_F(NodeTextTest, ANodePrintedOutsideAWritePassIsWrittenInFull) {
  Held<TestTransform> t(new TestTransform(&scene));
  t->assignDefName("T", &scope);
  t->collide.setValue(false);
  // Zero means no pass has begun. Nothing can then be recorded as written, so each print gives the
  // full text and no USE.
  ASSERT_EQ(scene.writePass(), 0u);
  EXPECT_EQ(printed(*t.get()), "DEF T Transform {\n  collide FALSE\n}");
  EXPECT_EQ(printed(*t.get()), "DEF T Transform {\n  collide FALSE\n}");
}

TEST_F(NodeTextTest, AnUnnamedNodeWrittenTwiceGivesAnEmptyNodeAndAWarning) {
  Held<TestTransform> t(new TestTransform(&scene));
  t->collide.setValue(false);
  // Without a name there is nothing for USE to refer to, so the second reference becomes an empty
  // node and the loss is reported.
  EXPECT_EQ(writePass({t.get(), t.get()}), "Transform {\n  collide FALSE\n}\nTransform { }\n");
  ASSERT_EQ(messages.warnings.size(), 1u);
  EXPECT_EQ(messages.warnings[0], "Reference to unnamed node can't be saved.");
}

TEST_F(NodeTextTest, InternalNamesAreNeverWritten) {
  Held<TestTransform> t(new TestTransform(&scene));
  t->collide.setValue(false);
  // The internal name a PROTO gives an unnamed IS target.
  VrmlNodeTypeDecl* proto = (new VrmlNodeTypeDecl("P"))->retain();
  proto->declareField("c", VrmlField::SFBOOL);
  // The mapping is recorded in the PROTO, not on the node, so collide is still written as a plain
  // value below.
  proto->addIS("c", t.get(), "collide");
  proto->addImplementationNode(t.get());
  proto->implementation();
  ASSERT_EQ(t->defName()[0], '#');
  // Written in full both times: "USE #..." would read as a comment.
  EXPECT_EQ(writePass({t.get(), t.get()}), "Transform {\n  collide FALSE\n}\nTransform {\n  collide FALSE\n}\n");
  EXPECT_TRUE(messages.warnings.empty());
  proto->release();
}

TEST_F(NodeTextTest, IsMappedFieldsAreWrittenAsIsEvenAtTheirDefault) {
  Held<TestTransform> t(new TestTransform(&scene));
  t->collide.setValue(false);
  // translation is at its default and would be left out. The record on the node forces the line
  // and replaces the value by the interface name.
  t->addISRecord("translation", "where");
  EXPECT_EQ(t->findISRecord("translation")->interfaceName, "where");
  EXPECT_EQ(t->findISRecord("collide"), nullptr);
  EXPECT_EQ(writePass({t.get()}), "Transform {\n  translation IS where\n  collide FALSE\n}\n");
}

TEST_F(NodeTextTest, NestedNodesIndent) {
  Held<TestTransform> outer(new TestTransform(&scene));
  auto* a = new TestTransform(&scene);
  auto* b = new TestTransform(&scene);
  // Two children give the bracketed list form; a single one is written directly after the field
  // name.
  for (TestTransform* n : {outer.get(), a, b}) n->collide.setValue(false);
  a->translation.setValue(1, 0, 0);
  outer->children.append(a);
  outer->children.append(b);
  EXPECT_EQ(writePass({outer.get()}),
            "Transform {\n"
            "  children [\n"
            "    Transform {\n"
            "      translation 1 0 0\n"
            "      collide FALSE\n"
            "    }\n"
            "    Transform {\n"
            "      collide FALSE\n"
            "    }\n"
            "    ]\n"
            "\n"
            "  collide FALSE\n"
            "}\n");
}

TEST_F(NodeTextTest, ANodeInsideItselfIsNotWrittenForever) {
  // No scene: the write-pass test cannot catch the second reference.
  Held<TestTransform> t(new TestTransform);
  t->collide.setValue(false);
  // The node now holds a reference to itself.
  t->proxy.setValue(t.get());
  EXPECT_EQ(printed(*t.get()), "Transform {\n  proxy Transform { }\n  collide FALSE\n}");
  EXPECT_EQ(messages.warnings.size(), 1u);
  // Breaks the cycle. Otherwise the holder's release would leave the node's own reference and it
  // would never be freed.
  t->proxy.setValue(nullptr);
}

TEST_F(NodeTextTest, SimpleChainRecords) {
  Held<TestTransform> t(new TestTransform(&scene));
  t->assignDefName("T", &scope);
  auto* child = new TestTransform(&scene);
  t->children.append(child);
  // Started by hand, since the helper prints VRML text and this test needs both calls in the same
  // pass.
  scene.nextWritePass();
  std::ostringstream s;
  t->writeSimpleChain(s);
  // Already written in this pass, so only the short record with its name follows: ET##.
  t->writeSimpleChain(s);
  // An empty node field is marked X in its place. In the parent, the filled children field moves
  // behind all the others, with the child's record nested inside it.
  const std::string childRecord =
      "N# (Transform)#"
      "FaddChildren# (MFNode)#X#"
      "Ftranslation# (SFVec3f)#1#"
      "Fchildren# (MFNode)#X#"
      "Fproxy# (SFNode)#X#"
      "Fcollide# (SFBool)#1#"
      "FtouchTime# (SFTime)#1#"
      "#";
  EXPECT_EQ(s.str(),
            "NT# (Transform)#"
            "FaddChildren# (MFNode)#X#"
            "Ftranslation# (SFVec3f)#1#"
            "Fproxy# (SFNode)#X#"
            "Fcollide# (SFBool)#1#"
            "FtouchTime# (SFTime)#1#"
            "Fchildren# (MFNode)#C" + childRecord + "#"
            "#"
            "ET##");
}

}  // namespace
