"""Finger moves shared by the e2e scripts that write automation scripts in Python."""


def stroke(say, z=-3.0, x0=-6.0, x1=6.0, step=0.25):
    """One stroke across the player's half at depth z: a soldier every 1.5 units until the budget
    runs out."""
    say("touch-world down %g %g" % (x0, z))
    say("frames 2")
    x = x0
    while x < x1:
        x += step
        say("touch-world move %.2f %g" % (x, z))
        say("frames 1")
    say("touch-world up %g %g" % (x1, z))


def first_battle(say):
    """From the home screen: the level's battle, one stroke of infantry, the fight to its result."""
    say("wait 2.5")
    say("tap-ui MainPanel/btn_stargame")
    say("wait 1.2")
    stroke(say)
    say("wait 0.3")
    say("tap-ui FirePanel/btn_stargame")
    say("wait 25")
